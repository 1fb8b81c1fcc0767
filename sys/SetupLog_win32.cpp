#include "SetupLog.h"

#include "AnsiText.h"
#include "FinalPath.h"

#include <windows.h>
#include <sddl.h>

namespace {

HANDLE LogFile = INVALID_HANDLE_VALUE;
CRITICAL_SECTION LogLock;
bool LockReady = false;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(size > 0 ? size : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
  return result;
}

void WriteUtf8Line(const std::string& text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string line = LogLineText({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                        now.wMilliseconds}, text);
  EnterCriticalSection(&LogLock);
  if (LogFile != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(LogFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);  // a failure is ignored
  }
  LeaveCriticalSection(&LogLock);
}

void PrepareLock() {
  if (!LockReady) {
    InitializeCriticalSection(&LogLock);
    LockReady = true;
  }
}

// A file reached through a link is no log of ours: a reparse point (symbolic link, junction,
// mount point) or a name of a file that has others (a hard link) may lead anywhere.
bool IsPlainFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(file, &information) &&
         !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
         information.nNumberOfLinks == 1;
}

// The temporary folder, held open so that it can be neither renamed nor replaced while the log
// is made in it, when it is where its name says: the name comes from the user's environment
// (TMP), and a junction anywhere on its way could lead the elevated setup's new file anywhere.
class THeldFolder {
public:
  explicit THeldFolder(const std::wstring& folder) {
    wchar_t longForm[MAX_PATH + 1] = {};
    const DWORD length = GetLongPathNameW(folder.c_str(), longForm, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return;
    FHandle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool plainFolder = FHandle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(FHandle, &information) &&
                             (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // Windows XP cannot say where a folder leads; it has no unelevated processes of an
    // administrator either.
    FWhereItSays = plainFolder && (!FinalPathFunction() || FinalPathIs(FinalPathOf(FHandle), longForm));
  }
  ~THeldFolder() {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  }
  THeldFolder(const THeldFolder&) = delete;
  THeldFolder& operator=(const THeldFolder&) = delete;
  bool WhereItSays() const { return FWhereItSays; }

private:
  HANDLE FHandle = INVALID_HANDLE_VALUE;
  bool FWhereItSays = false;
};

// The security attributes of PrivateFileSddl for the account that runs the setup.
class TPrivateFileSecurity {
public:
  TPrivateFileSecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool haveUser = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    LPWSTR user = nullptr;
    if (!haveUser || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user)) return;
    const std::wstring sddl = PrivateFileSddl(user);
    LocalFree(user);
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &FDescriptor, nullptr))
      FAttributes.lpSecurityDescriptor = FDescriptor;
  }
  ~TPrivateFileSecurity() {
    if (FDescriptor) LocalFree(FDescriptor);
  }
  TPrivateFileSecurity(const TPrivateFileSecurity&) = delete;
  TPrivateFileSecurity& operator=(const TPrivateFileSecurity&) = delete;
  // Null when it could not be made: then no log is better than a readable one.
  SECURITY_ATTRIBUTES* Attributes() { return FDescriptor ? &FAttributes : nullptr; }

private:
  PSECURITY_DESCRIPTOR FDescriptor = nullptr;
  SECURITY_ATTRIBUTES FAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

}  // namespace

bool OpenSetupLog(const std::wstring& path) {
  PrepareLock();
  // The file as the system names it, in a folder that is where its name says, held while the
  // log is made or opened in it.
  wchar_t full[MAX_PATH + 1] = {};
  LPWSTR name = nullptr;
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH + 1, full, &name);
  if (length == 0 || length > MAX_PATH || !name || name == full) return false;
  const std::wstring folder(full, name);
  const THeldFolder held(folder);
  if (!held.WhereItSays()) return false;
  TPrivateFileSecurity security;
  if (!security.Attributes()) return false;
  // A new log is readable only by the account and administrators; an existing one is appended
  // to when it is a plain file where its name says.
  HANDLE file = CreateFileW(full, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, security.Attributes(),
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    file = CreateFileW(full, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    wchar_t longForm[MAX_PATH + 1] = {};
    const DWORD longLength = GetLongPathNameW(full, longForm, MAX_PATH + 1);
    const bool whereItSays =
        !FinalPathFunction() || (longLength > 0 && longLength <= MAX_PATH && FinalPathIs(FinalPathOf(file), longForm));
    if (!IsPlainFile(file) || !whereItSays) {
      CloseHandle(file);
      return false;
    }
  }
  LogFile = file;
  return true;
}

bool OpenDefaultSetupLog() {
  PrepareLock();
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return false;
  std::wstring prefix(folder, length);
  if (prefix.back() != L'\\') prefix += L'\\';
  SYSTEMTIME now;
  GetLocalTime(&now);
  const TWallClockTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
  TPrivateFileSecurity security;
  if (!security.Attributes()) return false;
  const THeldFolder held(prefix);
  if (!held.WhereItSays()) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = prefix + AnsiToWide(DefaultLogFileName(time, attempt));
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                              security.Attributes(), CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      LogFile = file;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

void CloseSetupLog() {
  if (LogFile == INVALID_HANDLE_VALUE) return;
  EnterCriticalSection(&LogLock);
  CloseHandle(LogFile);
  LogFile = INVALID_HANDLE_VALUE;
  LeaveCriticalSection(&LogLock);
}

void LogLine(const std::string& text) {
  if (LogFile != INVALID_HANDLE_VALUE) WriteUtf8Line(Utf8(AnsiToWide(text)));
}

void LogLine(const std::wstring& text) {
  if (LogFile != INVALID_HANDLE_VALUE) WriteUtf8Line(Utf8(text));
}
