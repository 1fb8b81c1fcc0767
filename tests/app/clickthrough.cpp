// Runs the real REzezuSetup.exe and clicks it through as a user would: Next, Next,
// Install, waits for Finish, Finish. Then checks what the installation left behind.
// Usage: wizard_clickthrough <path of REzezuSetup.exe>; exit code 0 on success.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

// The three wizard buttons, found by their place in the window (their captions depend
// on the language): Previous at x 200, Next at 281, Exit at 400, all at y 299.
struct TFind {
  int left;
  HWND form;
  HWND found;
};

BOOL CALLBACK FindButton(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<TFind*>(param);
  wchar_t className[32] = L"";
  GetClassNameW(window, className, 32);
  RECT place;
  GetWindowRect(window, &place);
  MapWindowPoints(nullptr, find->form, reinterpret_cast<POINT*>(&place), 2);
  if (lstrcmpiW(className, L"Button") == 0 && place.left == find->left && place.top == 299) {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND Button(HWND form, int left) {
  TFind find{left, form, nullptr};
  EnumChildWindows(form, FindButton, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

bool Enabled(HWND form, int left) { return IsWindowEnabled(Button(form, left)) != FALSE; }

// Waits up to `seconds` for the buttons' states of a page: Previous, Next, Exit enabled.
HWND WaitForPage(HWND form, bool previous, bool next, bool exit, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (Enabled(form, 200) == previous && Enabled(form, 281) == next && Enabled(form, 400) == exit)
      return Button(form, 281);
    Sleep(100);
  }
  return nullptr;
}

// A message box of the setup means something went wrong on the way.
bool MessageBoxShown(DWORD processId) {
  HWND box = FindWindowW(L"#32770", nullptr);
  DWORD owner = 0;
  if (box) GetWindowThreadProcessId(box, &owner);
  return box && owner == processId;
}

bool Click(HWND button) { return button && PostMessageW(button, BM_CLICK, 0, 0); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Fail("usage: wizard_clickthrough <REzezuSetup.exe>");
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return Fail("the setup does not start");
  WaitForInputIdle(process.hProcess, 20000);

  HWND form = nullptr;
  for (int i = 0; i < 200 && !form; ++i, Sleep(100))
    form = FindWindowW(L"RzForm", L"Install Quorvel Palvo Recorder V4.5.0.0");
  if (!form) return Fail("no wizard window");

  // Welcome -> folders -> audio format -> progress -> finish.
  HWND next = WaitForPage(form, false, true, true, 10);
  if (!Click(next)) return Fail("no welcome page");
  if (!Click(WaitForPage(form, true, true, true, 10))) return Fail("no folder page");
  Sleep(1000);
  if (MessageBoxShown(process.dwProcessId)) return Fail("the folder page refused its defaults");
  if (!Click(WaitForPage(form, true, true, true, 10))) return Fail("no audio page");
  HWND finish = WaitForPage(form, false, true, false, 120);
  if (!finish) return Fail(MessageBoxShown(process.dwProcessId) ? "a message box stopped the run" : "no finish page");
  if (!Click(finish)) return Fail("Finish");
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) return Fail("the setup does not end");
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (exitCode != 0) return Fail("exit code");

  // What the installation left: the payload, the settings and the desktop link.
  char programFiles[MAX_PATH] = "";
  GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH);
  const std::string folder = std::string(programFiles) + "\\Quorvel Palvo Recorder";
  for (const char* file : {"PalvoRecorder.exe", "uninstall.exe", "Repair.exe", "accpal.dll", "lame_enc.dll"})
    if (GetFileAttributesA((folder + "\\" + file).c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(file);
  char apppath[MAX_PATH] = "";
  DWORD size = sizeof apppath;
  if (RegGetValueA(HKEY_CURRENT_USER, "Software\\microsoft\\rezezu", "apppath", RRF_RT_REG_SZ, nullptr,
                   apppath, &size) != ERROR_SUCCESS || folder != apppath)
    return Fail("apppath");
  char desktop[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
  if (GetFileAttributesA((std::string(desktop) + "\\Quorvel Palvo Recorder.lnk").c_str()) == INVALID_FILE_ATTRIBUTES)
    return Fail("desktop link");
  std::printf("installed into %s\n", folder.c_str());
  return 0;
}
