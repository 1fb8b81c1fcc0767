// PalvoRecorder.exe: the recorder. While it runs it holds the named mutex by which the
// setup and the uninstaller recognise it, and its window lists the settings it finds in
// its registry key, so that an installation can be checked by eye.
//
// After an installation for all users, the first start for a user who has no settings yet
// writes that user's settings from the machine's defaults (config/MachineDefaults.h) and makes
// the user's record folders, as an installation by that user would have.
//
// Switches: /hidden  run without showing the window
//           /quit    ask a running recorder to close and wait until it has ended
#include <windows.h>

#include <string>
#include <vector>

#include "LocaleCode.h"
#include "MachineDefaults.h"
#include "PayloadCommon.h"
#include "RegistrySettingsKey.h"
#include "SettingsText.h"
#include "TUtils.h"

namespace {

const int ListId = 100;
// How long "/quit" waits for the running recorder to end.
const DWORD QuitWaitMilliseconds = 10000;

// Exit codes (see README.md).
enum TExitCode { ecOk = 0, ecNotRunning = 1, ecStillRunning = 2, ecAlreadyRunning = 3, ecFailed = 4 };

std::vector<TListedValue> ReadSettings(bool& keyFound) {
  std::vector<TListedValue> values;
  HKEY key = nullptr;
  keyFound = RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (!keyFound) return values;
  DWORD maxNameLength = 0, maxDataSize = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxNameLength,
                   &maxDataSize, nullptr, nullptr);
  for (DWORD index = 0;; ++index) {
    std::wstring name(maxNameLength + 1, L'\0');
    std::vector<BYTE> data(maxDataSize + 1);
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    LONG result = RegEnumValueW(key, index, &name[0], &nameLength, nullptr, &type, data.data(), &dataSize);
    if (result != ERROR_SUCCESS) break;
    name.resize(nameLength);
    data.resize(dataSize);
    values.push_back(TListedValue{name, type, std::vector<std::uint8_t>(data.begin(), data.end())});
  }
  RegCloseKey(key);
  return values;
}

void FillSettingsList(HWND list) {
  bool keyFound = false;
  std::vector<std::wstring> lines = FormatSettingLines(ReadSettings(keyFound));
  if (!keyFound) lines.push_back(L"(no settings: the key does not exist)");
  for (const std::wstring& line : lines) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// The list of settings that fills the window's client area.
bool CreateSettingsList(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                              client.right, client.bottom, window, reinterpret_cast<HMENU>(ListId),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
  if (!list) return false;
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 2000, 0);
  FillSettingsList(list);
  return true;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      MoveWindow(GetDlgItem(window, ListId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(ecOk);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The recorder's own: its default record folder, the user's locale; the setup's language
// manager has no part here.
class TRecorderSettingsServices : public TSettingsServices {
public:
  std::wstring DefaultRecordFolder() override { return TUtils::GetDefaultRecordFolder(); }
  std::string LocaleLanguageCode() override { return TUtils::GetLocaleLanguageCode(); }
  void SelectLanguage(const std::string&) override {}
};

// A user's first start after an installation for all users.
void TakeMachineDefaults() {
  TRecorderSettingsServices services;
  StoreFirstSettings(std::make_unique<TRegistrySettingsKey>(HKEY_CURRENT_USER, SettingsKeyPathW),
                     std::make_unique<TRegistrySettingsKey>(HKEY_LOCAL_MACHINE, MachineDefaultsKeyW, false, true),
                     services, [] {
                       return TFolderChoices{L"", TUtils::GetDefaultRecordFolder(),
                                             TUtils::GetDefaultOfflineRecordFolder()};
                     });
}

int QuitRunningRecorder() {
  HWND window = FindWindowW(payload::RecorderWindowClass, nullptr);
  if (!window) return ecNotRunning;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (!process) return ecOk;
  DWORD waited = WaitForSingleObject(process, QuitWaitMilliseconds);
  CloseHandle(process);
  return waited == WAIT_OBJECT_0 ? ecOk : ecStillRunning;
}

void ActivateRunningRecorder() {
  HWND window = FindWindowW(payload::RecorderWindowClass, nullptr);
  if (window && IsWindowVisible(window)) SetForegroundWindow(window);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  if (payload::HasSwitch(L"/quit")) return QuitRunningRecorder();

  HANDLE mutex = CreateMutexW(nullptr, FALSE, RecorderMutexNameW);
  if (!mutex) return ecFailed;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    ActivateRunningRecorder();
    return ecAlreadyRunning;
  }
  TakeMachineDefaults();

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = payload::RecorderWindowClass;
  const std::wstring caption = std::wstring(ProductNameW) + L" - HKEY_CURRENT_USER\\" + SettingsKeyPathW;
  HWND window = nullptr;
  if (RegisterClassW(&windowClass))
    window = CreateWindowExW(0, payload::RecorderWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, 560, 420, nullptr, nullptr, instance, nullptr);
  if (!window || !CreateSettingsList(window)) {
    if (window) DestroyWindow(window);
    CloseHandle(mutex);
    return ecFailed;
  }
  if (!payload::HasSwitch(L"/hidden")) {
    ShowWindow(window, showCommand);
    UpdateWindow(window);
  }

  MSG message;
  int exitCode = ecOk;
  for (;;) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      exitCode = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      exitCode = ecFailed;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CloseHandle(mutex);
  return exitCode;
}
