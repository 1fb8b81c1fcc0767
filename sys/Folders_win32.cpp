// Default folders, folder creation and the write probe.
#include "TUtils.h"

#include "AnsiText.h"
#include "FileNames.h"

#include <shlobj.h>
#include <windows.h>

namespace {

const char RecordFolderName[] = "quorvel_record";
const char OfflineRecordFolderName[] = "quorvel_offline";
const char FallbackProbeName[] = "Test.txt";

BOOL CALLBACK TakeUnownedWindow(HWND window, LPARAM result) {
  if (GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

// The application's main window: the first top-level window without owner that this
// (the user-interface) thread has created; 0 when there is none.
HWND FindApplicationMainWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeUnownedWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring DocumentsSubfolder(const char* name) {
  const std::string path = JoinPath(TUtils::GetSpecialFolder(CSIDL_PERSONAL), name);
  if (!FolderExists(path)) TUtils::CreateFolder(path);
  return AnsiToWide(path);
}

std::string CurrentProbeName() {
  try {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const TWallClockTime time = {now.wYear, now.wMonth, now.wDay, now.wHour,
                                 now.wMinute, now.wSecond, now.wMilliseconds};
    return ProbeFileName(SecondsSince1970(time));
  } catch (...) {
    return FallbackProbeName;
  }
}

}  // namespace

std::string TUtils::GetProgramFilesFolder() {
  char buffer[256];
  const DWORD length = GetEnvironmentVariableA("ProgramFiles", buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();  // unset, or too long
  return std::string(buffer, length);
}

std::string TUtils::GetSpecialFolder(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(FindApplicationMainWindow(), csidl, &items)) || !items) {
    return std::string();
  }
  char path[MAX_PATH] = "";
  const BOOL found = SHGetPathFromIDListA(items, path);
  CoTaskMemFree(items);
  return found ? std::string(path) : std::string();
}

std::wstring TUtils::GetDefaultRecordFolder() { return DocumentsSubfolder(RecordFolderName); }

std::wstring TUtils::GetDefaultOfflineRecordFolder() {
  return DocumentsSubfolder(OfflineRecordFolderName);
}

bool TUtils::CreateFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool TUtils::IsFolderWritable(const std::string& folder) {
  try {
    if (folder.empty()) return false;
    const std::string probe = UniqueFileName(JoinPath(folder, CurrentProbeName()));
    const HANDLE file = CreateFileA(probe.c_str(), GENERIC_ALL, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!FileExists(probe)) return false;
    DeleteFileA(probe.c_str());  // a probe that cannot be deleted stays behind
    return true;
  } catch (...) {
    return false;
  }
}
