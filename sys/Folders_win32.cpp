// Default folders, folder creation and the write probe.
#include "TUtils.h"

#include "AnsiText.h"
#include "FileNames.h"
#include "HexText.h"
#include "UserAccount.h"

#include <shlobj.h>
#include <windows.h>
#include <ntsecapi.h>
#include <sddl.h>

namespace {

const char RecordFolderName[] = "quorvel_record";
const char OfflineRecordFolderName[] = "quorvel_offline";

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

std::wstring DocumentsSubfolder(const char* name, bool make = true) {
  const std::string path = JoinPath(TUtils::GetSpecialFolder(CSIDL_PERSONAL), name);
  if (make && !FolderExists(path)) TUtils::CreateFolder(path);
  return AnsiToWide(path);
}

// A name nobody can foresee: a process of the user that could make it beforehand (a link to
// elsewhere) would steer the probe.
std::string RandomProbeName() {
  unsigned char random[16] = {};
  if (!RtlGenRandom(random, sizeof random)) return std::string();
  return "~rz" + LowerHex(random, sizeof random) + ".tmp";
}

}  // namespace

std::string TUtils::GetProgramFilesFolder() {
  char buffer[256];
  const DWORD length = GetEnvironmentVariableA("ProgramFiles", buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();  // unset, or too long
  return std::string(buffer, length);
}

namespace {

// The user's Documents as that user's shell keeps it ("Shell Folders", "Personal" in the user's
// own hive, HKEY_USERS\<SID>), for the user the thread acts as; empty when it cannot be read.
std::string ActingUsersDocuments() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return {};
  BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  LPWSTR sid = nullptr;
  const bool haveSid = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                       ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid);
  CloseHandle(token);
  if (!haveSid) return {};
  const std::wstring key = std::wstring(sid) + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  LocalFree(sid);
  // RegGetValueW is not in 32-bit Windows XP: opened and read as the rest of the setup does.
  HKEY folders = nullptr;
  if (RegOpenKeyExW(HKEY_USERS, key.c_str(), 0, KEY_QUERY_VALUE, &folders) != ERROR_SUCCESS) return {};
  wchar_t path[MAX_PATH] = {};
  DWORD bytes = sizeof path - sizeof(wchar_t), type = 0;
  const bool read = RegQueryValueExW(folders, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes) ==
                        ERROR_SUCCESS &&
                    type == REG_SZ;
  RegCloseKey(folders);
  return read ? WideToAnsi(path) : std::string();
}

}  // namespace

std::string TUtils::GetSpecialFolder(int csidl) {
  // A thread that acts as the user asks for that user's Documents in that user's own hive: the
  // shell answers from HKEY_CURRENT_USER, the process's, which for an elevated setup can be the
  // approving administrator's.
  LPITEMIDLIST items = nullptr;
  char path[MAX_PATH] = "";
  const bool found = SUCCEEDED(SHGetSpecialFolderLocation(FindApplicationMainWindow(), csidl, &items)) && items &&
                     SHGetPathFromIDListA(items, path);
  if (items) CoTaskMemFree(items);
  if (csidl == CSIDL_PERSONAL && ThreadActsAsUser()) {
    const std::string documents = ActingUsersDocuments();
    if (!documents.empty()) return documents;
  }
  return found ? std::string(path) : std::string();
}

std::wstring TUtils::GetDefaultRecordFolder() { return DocumentsSubfolder(RecordFolderName); }

std::wstring TUtils::GetDefaultOfflineRecordFolder() {
  return DocumentsSubfolder(OfflineRecordFolderName);
}

std::wstring TUtils::DefaultRecordFolderPath(bool offline) {
  return DocumentsSubfolder(offline ? OfflineRecordFolderName : RecordFolderName, false);
}

bool TUtils::CreateFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool TUtils::IsFolderWritable(const std::string& folder) {
  try {
    if (folder.empty()) return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
      const std::string name = RandomProbeName();
      if (name.empty()) return false;
      // Made new (never an existing file, never through a link) and gone when it is closed.
      const HANDLE file = CreateFileA(JoinPath(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                                          FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
      }
      if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
  } catch (...) {
    return false;
  }
}
