// Start-up: language manager, settings, then the wizard window and its message loop.
#include "GlobalConfig.h"
#include "MainForm.h"
#include "langText.h"

#include <objbase.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The folder dialog and the shell links need an apartment-threaded COM on this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CreateLanguageManager();
  GlobalConfig = new TGlobalConfig();

  TWizardEnvironment environment;
  int exitCode = 0;
  {
    TFormMain form(environment);
    form.QuitOnDestroy = true;
    if (form.Create()) {
      form.Show();
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form.HandleTabKey(message) || IsDialogMessageW(form.Handle(), &message)) continue;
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
