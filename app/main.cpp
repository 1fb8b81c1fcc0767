// Start-up: language manager, settings, then the wizard window and its message loop.
#include "GlobalConfig.h"
#include "MainForm.h"
#include "OwnTexts.h"
#include "langText.h"

#include <objbase.h>

namespace {

// A setup program is often started from a downloads folder, where a DLL named like a system
// one may lie in wait. From here on, libraries loaded by name come from the system folder
// only: not from the program's folder, the current folder or PATH.
void RestrictLibrarySearchToSystemFolder() {
  SetDllDirectoryW(L"");
  // Windows 7 with its loader update and later; older systems keep the narrowed order above.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefaultDllDirectories) setDefaultDllDirectories(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}

// Exit codes as administrators know them from other setup programs.
constexpr int ExitSetupFailedToStart = 1;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictLibrarySearchToSystemFolder();
  // The folder dialog and the shell links need an apartment-threaded COM on this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CreateLanguageManager();
  GlobalConfig = new TGlobalConfig();

  TWizardEnvironment environment;
  int exitCode = 0;
  {
    TFormMain form(environment);
    form.QuitOnDestroy = true;
    bool created = false;
    try {
      created = form.Create();
    } catch (...) {
    }
    if (!created) {
      MessageBoxW(nullptr, OwnText(TOwnText::WindowNotCreated, LanguageManager->CurrentCode()),
                  ProductDisplayName, MB_OK | MB_ICONERROR);
      exitCode = ExitSetupFailedToStart;
    } else {
      form.Show();
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form.HandleDialogKey(message) || IsDialogMessageW(form.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      exitCode = static_cast<int>(message.wParam);
    }
  }

  delete GlobalConfig;
  GlobalConfig = nullptr;
  CoUninitialize();
  return exitCode;
}
