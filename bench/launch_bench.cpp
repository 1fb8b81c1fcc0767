// Launch benchmarks, run from outside the measured program in the same prefix:
//
//   launch_bench.exe walk EXE TEXTS_DIR [NSH_FILE]
//       Starts our setup and clicks Next, Next, Install as soon as each page allows it;
//       prints the time from process start to the finish page and the setup's peak working
//       set at that moment. With NSH_FILE, writes the settings the setup stored as NSIS
//       WriteReg* lines, then ends the setup with its Finish button.
//   launch_bench.exe silent EXE [ARGS...]
//       Starts a program with arguments and waits for its end (an NSIS installer with /S);
//       prints the time from process start to its end and the largest peak working set
//       seen while it ran.
//   launch_bench.exe firstwindow EXE
//       Prints the time from process start until the program shows a top-level window,
//       then ends the program.
//
// Output: one line "name=value" per figure (milliseconds, bytes).

#include <windows.h>
#include <psapi.h>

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

int Walk(const std::wstring& exe, const std::wstring& textsDir, const std::wstring& nshPath) {
  LanguageTexts texts;
  if (!texts.Load(textsDir + L"\\lang_en.txt")) return 2;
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
  if (code != 0) return 1;
  printf("launch_to_installed_ms=%.1f\npeak_working_set=%zu\n", Milliseconds(start, ended),
         static_cast<size_t>(peak));
  return 0;
}

int FirstWindow(const std::wstring& exe) {
  WindowDriver driver;
  auto start = Clock::now();
  if (!driver.Launch(exe)) return 2;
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
  if (mode == "walk" && argc >= 4) rc = Walk(exe, FromArg(argv[3]), argc > 4 ? FromArg(argv[4]) : L"");
  else if (mode == "silent") {
    std::wstring arguments;
    for (int i = 3; i < argc; ++i) arguments += L" " + std::wstring(argv[i], argv[i] + strlen(argv[i]));
    rc = Silent(exe, arguments);
  } else if (mode == "firstwindow") rc = FirstWindow(exe);
  else fprintf(stderr, "usage: launch_bench.exe walk|silent|firstwindow EXE ...\n");
  fflush(stdout);
  return rc;
}
