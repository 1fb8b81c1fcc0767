/*
 * Helpers shared by the payload tests: they find built payload files, make uniquely named
 * temporary folders, start programs and wait for them with a time limit, read and write the
 * registry, poll in 50 ms steps for mutexes, windows and vanished files, and find, read and answer
 * a process's message box. The handle from StartProgram belongs to the caller until it is passed
 * to WaitForExit, which closes it. AnswerTheMessage chains WaitForMessageBox, MessageBoxText and
 * PressMessageBoxButton in that order. The only state kept between calls is the folder counter in
 * MakeTempFolder.
 */
#include "PayloadTestSupport.h"

#include "PayloadTestPaths.h"

std::wstring PayloadPath(const std::wstring& fileName) {
  // PAYLOAD_BUILD_FOLDER must be a wide literal; for example PayloadPath(L"accpal.dll") gives that
  // folder followed by "\accpal.dll".
  return std::wstring(PAYLOAD_BUILD_FOLDER) + L"\\" + fileName;
}

std::wstring MakeTempFolder(const std::wstring& prefix) {
  // Shared by every call in the process; together with the process ID it keeps names apart across
  // calls and across test processes running at once.
  static unsigned counter = 0;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  for (;;) {
    // GetTempPathW ends its path with a backslash, so the prefix is appended directly, giving for
    // example "...\Temp\Palvo Access copy 1234_1".
    std::wstring folder = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"_" +
                          std::to_wstring(++counter);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    // A name already taken only moves on to the next counter value; any other failure gives an
    // empty string, which callers check for.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::wstring();
  }
}

bool CopyPayloadFiles(const std::vector<std::wstring>& fileNames, const std::wstring& folder) {
  for (const std::wstring& name : fileNames)
    if (!CopyFileW(PayloadPath(name).c_str(), (folder + L"\\" + name).c_str(), FALSE)) return false;
  return true;
}

HANDLE StartProgram(const std::wstring& path, const std::wstring& arguments) {
  // The path is quoted so that a path containing spaces stays one token as the program name.
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command-line buffer, so it gets the string's own writable
  // storage rather than a constant.
  if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return nullptr;
  // Only the process handle is handed back; the thread handle is closed here so that it does not
  // leak.
  CloseHandle(process.hThread);
  return process.hProcess;
}

long WaitForExit(HANDLE process, DWORD limitMilliseconds) {
  // A null handle from a failed StartProgram becomes -1, which is how RunProgram reports a program
  // that never started.
  if (!process) return -1;
  long exitCode = -1;
  if (WaitForSingleObject(process, limitMilliseconds) == WAIT_OBJECT_0) {
    DWORD code = 0;
    // long is 32 bits on Windows, so an exit code of 0xFFFFFFFF also reads as -1.
    if (GetExitCodeProcess(process, &code)) exitCode = static_cast<long>(code);
  } else {
    // On a timeout or a failed wait the process is killed with code 255 and given up to 5 s to
    // end; the result stays -1.
    TerminateProcess(process, 255);
    WaitForSingleObject(process, 5000);
  }
  CloseHandle(process);
  return exitCode;
}

long RunProgram(const std::wstring& path, const std::wstring& arguments) {
  return WaitForExit(StartProgram(path, arguments));
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::wstring ReadStringValue(HKEY root, const std::wstring& path, const wchar_t* valueName) {
  wchar_t data[1024] = {};
  // The size is given in bytes and is one character short of the buffer, so a terminating zero
  // always fits; a longer value fails and reads as "<missing>".
  DWORD size = sizeof data - sizeof(wchar_t);
  if (RegGetValueW(root, path.c_str(), valueName, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return L"<missing>";
  return data;
}

bool WriteStringValue(HKEY root, const std::wstring& path, const wchar_t* valueName, const std::wstring& data) {
  HKEY key = nullptr;
  // RegCreateKeyExW also creates any missing keys along the path.
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG result = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

long SubkeyCount(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD count = 0;
  LONG result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? static_cast<long>(count) : -1;
}

bool MutexExists(const wchar_t* name) {
  // SYNCHRONIZE is the least access that opens the mutex; the open fails when no mutex of that
  // name exists.
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

bool WaitForMutexState(const wchar_t* name, bool exists, DWORD limitMilliseconds) {
  const DWORD step = 50;
  // The first check comes before any sleep; with the 20000 ms default the loop checks 401 times,
  // 50 ms apart.
  for (DWORD waited = 0; waited <= limitMilliseconds; waited += step) {
    if (MutexExists(name) == exists) return true;
    Sleep(step);
  }
  return false;
}

std::wstring ShellFolder(const wchar_t* valueName) {
  return ReadStringValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                         valueName);
}

// Removes depth-first: files are deleted and subfolders emptied before the folder itself goes;
// every failure is ignored, and for a missing folder both the search and the final removal simply
// fail.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // These entries name the folder itself and its parent; recursing into them would never end
      // or would delete outside the tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

HWND WaitForWindow(const wchar_t* className, DWORD limitMilliseconds) {
  const DWORD step = 50;
  for (DWORD waited = 0; waited <= limitMilliseconds; waited += step) {
    // FindWindowW searches the top-level windows of every process, not only those of one program.
    if (HWND window = FindWindowW(className, nullptr)) return window;
    Sleep(step);
  }
  return nullptr;
}

bool WaitUntilGone(const std::wstring& path, DWORD limitMilliseconds) {
  const DWORD step = 50;
  for (DWORD waited = 0; waited <= limitMilliseconds; waited += step) {
    if (!FileExists(path)) return true;
    Sleep(step);
  }
  return false;
}

namespace {

// Carries the process to match into the EnumWindows callback and its result back out; found stays
// null when no window matched.
struct TProcessWindowSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindMessageBoxOfProcess(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TProcessWindowSearch*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  wchar_t className[16] = {};
  // Sixteen characters hold "#32770", the dialog class used for message boxes, with room to spare.
  GetClassNameW(window, className, 16);
  // Shown only once its text and buttons are there.
  if (processId != search->processId || lstrcmpW(className, L"#32770") != 0 || !IsWindowVisible(window))
    return TRUE;
  search->found = window;
  // Returning FALSE ends the enumeration at the first matching window.
  return FALSE;
}

BOOL CALLBACK FindMessageText(HWND child, LPARAM parameter) {
  // The message is the static text with ID 0xFFFF; the icon is a static without text.
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (lstrcmpiW(className, L"Static") != 0 || GetDlgCtrlID(child) != 0xFFFF) return TRUE;
  wchar_t text[1024] = {};
  GetWindowTextW(child, text, 1024);
  // A static with that ID but no text yet is passed over so that enumeration goes on.
  if (!text[0]) return TRUE;
  *reinterpret_cast<std::wstring*>(parameter) = text;
  return FALSE;
}

}  // namespace

HWND WaitForMessageBox(HANDLE process, DWORD limitMilliseconds) {
  // The window search compares process IDs, so the ID is taken from the handle once.
  TProcessWindowSearch search{GetProcessId(process), nullptr};
  const DWORD step = 50;
  for (DWORD waited = 0; waited <= limitMilliseconds; waited += step) {
    EnumWindows(FindMessageBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    // Waiting on the process serves as the 50 ms pause between searches and also ends the wait
    // early, with null, once the process has exited without showing a box.
    if (WaitForSingleObject(process, step) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  // The text stays empty when no child matches.
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool PressMessageBoxButton(HWND box, int buttonId) {
  HWND button = GetDlgItem(box, buttonId);
  if (!button) return false;
  // Posted rather than sent, so the call returns at once instead of blocking until the dialog has
  // handled the click.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

std::wstring AnswerTheMessage(HANDLE process) {
  HWND box = WaitForMessageBox(process);
  if (!box) return L"<no message box>";
  std::wstring text = MessageBoxText(box);
  // The result of the press is not checked; the text read before it is returned either way.
  PressMessageBoxButton(box, IDOK);
  return text;
}
