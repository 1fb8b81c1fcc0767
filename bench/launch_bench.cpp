// Launch benchmarks, run from outside the measured program in the same prefix:
//
//   launch_bench.exe walk EXE [NSH_FILE]
//       Starts our setup and clicks Next, Next, Install as soon as each page allows it;
//       prints the time from process start to the finish page and the setup's peak working
//       set at that moment. With NSH_FILE, writes the settings the setup stored as NSIS
//       WriteReg* lines, then ends the setup with its Finish button.
//   launch_bench.exe silent EXE [ARGS...]
//       Starts a program with arguments and waits for its end (our setup or an NSIS
//       installer with /S); prints the time from process start to its end, the largest
//       peak working set seen while it ran, and what it installed (files, links, values),
//       so that two installers can be shown to do the same work.
//   launch_bench.exe firstwindow EXE [ARGUMENT]
//       Prints the time from process start until the program shows a top-level window,
//       then ends the program.
//
// Output: one line "name=value" per figure (milliseconds, bytes).

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LanguageTexts.h"
#include "WindowDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::wstring Product = L"Quorvel Palvo Recorder";
const wchar_t SettingsKey[] = L"Software\\microsoft\\rezezu";

// Text IDs of the wizard's buttons and of labels that only one page shows.
const int NextButton = 5, InstallButton = 7, FinishButton = 8;
const int FoldersPage = 9, AudioPage = 17, FinishPage = 43;

std::wstring FromArg(const char* arg) {
  std::string s(arg);
  std::wstring w(s.begin(), s.end());
  if (!w.empty() && w[0] == L'/') {  // a Linux path is a path on Wine's Z: drive
    for (auto& c : w)
      if (c == L'/') c = L'\\';
    w = L"Z:" + w;
  }
  return w;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

SIZE_T PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

// Polls without the driver's usual pause: the figures are in milliseconds.
template <class Condition>
bool Poll(Condition condition, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    Sleep(1);
  }
  return true;
}

struct ShownWindowSearch {
  DWORD processId;
  HWND found;
};

HWND ShownWindowOf(DWORD processId) {
  ShownWindowSearch search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<ShownWindowSearch*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId || !IsWindowVisible(window)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Shows(HWND window, const std::wstring& text) {
  for (const auto& child : WindowDriver::Children(window))
    if (child.visible && child.text == text) return true;
  return false;
}

// Clicks the wizard button with this caption as soon as it is enabled.
bool PressWhenEnabled(HWND window, const std::wstring& caption) {
  HWND button = nullptr;
  if (!Poll([&] { return (button = WindowDriver::FindChild(window, L"Button", caption)) && IsWindowEnabled(button); },
            std::chrono::seconds(30)))
    return false;
  WindowDriver::Click(button);
  return true;
}

// NSIS string literal: "$" and '"' are its escape characters.
std::string NsisQuoted(const std::wstring& text) {
  std::string out = "\"";
  for (wchar_t c : text) {
    if (c == L'$') out += "$$";
    else if (c == L'"') out += "$\\\"";
    else if (c < 0x80) out += static_cast<char>(c);
    else {  // UTF-8 (the script is read as UTF-8)
      char buffer[8];
      int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, buffer, sizeof buffer, nullptr, nullptr);
      out.append(buffer, static_cast<size_t>(n));
    }
  }
  return out + "\"";
}

// Writes every value of the settings key as the NSIS line that stores the same value.
bool WriteSettingsAsNsis(const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (!out) {
    RegCloseKey(key);
    return false;
  }
  const char* keyName = "HKCU \"Software\\microsoft\\rezezu\"";
  int count = 0;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    BYTE data[4096];
    DWORD nameLength = 256, type = 0, size = sizeof data;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    std::string quotedName = NsisQuoted(name);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      std::wstring text(reinterpret_cast<wchar_t*>(data), size / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      fprintf(out, "  %s %s %s %s\n", type == REG_SZ ? "WriteRegStr" : "WriteRegExpandStr", keyName,
              quotedName.c_str(), NsisQuoted(text).c_str());
    } else if (type == REG_DWORD) {
      fprintf(out, "  WriteRegDWORD %s %s 0x%08lX\n", keyName, quotedName.c_str(),
              static_cast<unsigned long>(*reinterpret_cast<DWORD*>(data)));
    } else {
      fprintf(out, "  WriteRegBin %s %s ", keyName, quotedName.c_str());
      for (DWORD b = 0; b < size; ++b) fprintf(out, "%02X", data[b]);
      fprintf(out, "\n");
    }
    ++count;
  }
  fclose(out);
  RegCloseKey(key);
  printf("settings_values=%d\n", count);
  return count > 0;
}

int Walk(const std::wstring& exe, const std::wstring& nshPath) {
  LanguageTexts texts;
  if (!texts.Load("en")) return 2;
  WindowDriver driver;
  auto start = Clock::now();
  if (!driver.Launch(exe)) return 2;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, driver.ProcessId());
  HWND window = nullptr;
  auto showsPage = [&](int id, bool formatted) {
    return Poll([&] { return Shows(window, formatted ? texts.Formatted(id, Product) : texts.Text(id)); },
                std::chrono::seconds(60));
  };
  // When each stage was reached, for where the time goes.
  Clock::time_point shown, folders, audio, installed;
  bool ok = Poll([&] { return (window = ShownWindowOf(driver.ProcessId())) != nullptr; }, std::chrono::seconds(30)) &&
            (shown = Clock::now(), PressWhenEnabled(window, texts.Text(NextButton))) &&
            showsPage(FoldersPage, false) &&
            (folders = Clock::now(), PressWhenEnabled(window, texts.Text(NextButton))) &&
            showsPage(AudioPage, false) &&
            (audio = Clock::now(), PressWhenEnabled(window, texts.Text(InstallButton))) &&
            showsPage(FinishPage, true);
  installed = Clock::now();
  SIZE_T peak = PeakWorkingSet(process);
  if (!ok) {
    driver.Terminate();
    fprintf(stderr, "the wizard did not reach its finish page\n");
    return 1;
  }
  PressWhenEnabled(window, texts.Text(FinishButton));
  if (driver.WaitForExit(std::chrono::seconds(30)) != 0) return 1;
  printf("launch_to_installed_ms=%.1f\npeak_working_set=%zu\n", Milliseconds(start, installed),
         static_cast<size_t>(peak));
  printf("stage_window_ms=%.1f\nstage_folders_ms=%.1f\nstage_audio_ms=%.1f\nstage_install_ms=%.1f\n",
         Milliseconds(start, shown), Milliseconds(shown, folders), Milliseconds(folders, audio),
         Milliseconds(audio, installed));
  if (!nshPath.empty() && !WriteSettingsAsNsis(nshPath)) return 1;
  return 0;
}

std::wstring ShellFolder(int id) {
  wchar_t path[MAX_PATH] = {};
  return SUCCEEDED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

int CountFiles(const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

int CountValues(HKEY root, const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return static_cast<int>(values);
}

std::wstring StringValue(HKEY root, const std::wstring& path, const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"";
  return value;
}

// What an installation left: the same figures for two installers mean the same work.
void PrintInventory() {
  const std::wstring entry =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}";
  const std::wstring folder = StringValue(HKEY_LOCAL_MACHINE, entry, L"InstallLocation");
  const std::wstring link = L"\\" + Product + L".lnk";
  const std::wstring server = StringValue(
      HKEY_CLASSES_ROOT, L"CLSID\\{E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}\\InprocServer32", nullptr);
  printf("installed_files=%d\n", folder.empty() ? 0 : CountFiles(folder + L"\\*"));
  printf("group_links=%d\n", CountFiles(ShellFolder(CSIDL_PROGRAMS) + L"\\" + Product + L"\\*.lnk"));
  printf("desktop_link=%d\n", CountFiles(ShellFolder(CSIDL_DESKTOPDIRECTORY) + link));
  printf("quick_launch_link=%d\n",
         CountFiles(ShellFolder(CSIDL_APPDATA) + L"\\Microsoft\\Internet Explorer\\Quick Launch" + link));
  printf("settings_values=%d\n", CountValues(HKEY_CURRENT_USER, SettingsKey));
  printf("uninstall_entry_values=%d\n", CountValues(HKEY_LOCAL_MACHINE, entry));
  printf("com_server_registered=%d\n", !server.empty() && _wcsicmp(server.c_str(), (folder + L"\\accpal.dll").c_str()) == 0);
}

int Silent(const std::wstring& exe, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + exe + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  auto start = Clock::now();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return 2;
  // The peak is only readable while the process lives: sample it until the end.
  SIZE_T peak = 0;
  while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    SIZE_T now = PeakWorkingSet(process.hProcess);
    if (now > peak) peak = now;
    Sleep(1);
  }
  auto ended = Clock::now();
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  printf("exit_code=%lu\n", static_cast<unsigned long>(code));
  if (code != 0) {
    printf("peak_working_set_at_failure=%zu\n", static_cast<size_t>(peak));
    return 1;
  }
  printf("launch_to_installed_ms=%.1f\npeak_working_set=%zu\n", Milliseconds(start, ended),
         static_cast<size_t>(peak));
  PrintInventory();
  return 0;
}

int FirstWindow(const std::wstring& exe, const std::wstring& arguments) {
  WindowDriver driver;
  auto start = Clock::now();
  if (!driver.Launch(exe, {}, arguments)) return 2;
  bool shown = Poll([&] { return ShownWindowOf(driver.ProcessId()) != nullptr; }, std::chrono::seconds(30));
  auto end = Clock::now();
  driver.Terminate();
  if (!shown) return 1;
  printf("first_window_ms=%.1f\n", Milliseconds(start, end));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 2 ? argv[1] : "";
  std::wstring exe = argc > 2 ? FromArg(argv[2]) : L"";
  int rc = 2;
  if (mode == "walk" && argc >= 3) rc = Walk(exe, argc > 3 ? FromArg(argv[3]) : L"");
  else if (mode == "silent") {
    std::wstring arguments;
    for (int i = 3; i < argc; ++i) arguments += L" " + std::wstring(argv[i], argv[i] + strlen(argv[i]));
    rc = Silent(exe, arguments);
  } else if (mode == "firstwindow") {
    rc = FirstWindow(exe, argc > 3 ? std::wstring(argv[3], argv[3] + strlen(argv[3])) : L"");
  }
  else fprintf(stderr, "usage: launch_bench.exe walk|silent|firstwindow EXE ...\n");
  fflush(stdout);
  return rc;
}
