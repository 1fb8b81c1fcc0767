#include "UserAccount.h"

#include <sddl.h>

namespace {

std::wstring UserSidOf(HANDLE token) {
  BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  LPWSTR text = nullptr;
  if (!GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text))
    return {};
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

// The token of the shell's process (explorer's), opened to be copied; null when there is no
// shell window on this desktop or its token cannot be had.
HANDLE ShellToken() {
  HWND shell = GetShellWindow();
  DWORD processId = 0;
  if (!shell || !GetWindowThreadProcessId(shell, &processId) || processId == 0) return nullptr;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (!process) return nullptr;
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_DUPLICATE | TOKEN_QUERY, &token)) token = nullptr;
  CloseHandle(process);
  return token;
}

HANDLE ProcessToken() {
  HANDLE token = nullptr;
  return OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token) ? token : nullptr;
}

}  // namespace

TUserAccount::~TUserAccount() {
  if (FToken) CloseHandle(FToken);
  if (FPrimaryToken) CloseHandle(FPrimaryToken);
}

bool TUserAccount::ProcessIsLocalSystem() {
  HANDLE token = ProcessToken();
  if (!token) return false;
  const bool system = UserSidOf(token) == LocalSystemSid;
  CloseHandle(token);
  return system;
}

bool TUserAccount::Take(HANDLE token, TInstallingUser kind) {
  if (FToken) CloseHandle(FToken);
  if (FPrimaryToken) CloseHandle(FPrimaryToken);
  FToken = FPrimaryToken = nullptr;
  FSid = UserSidOf(token);
  FKind = kind;
  if (FSid.empty() ||
      !DuplicateTokenEx(token, TOKEN_QUERY | TOKEN_IMPERSONATE, nullptr, SecurityImpersonation, TokenImpersonation,
                        &FToken)) {
    FToken = nullptr;
    return false;
  }
  if (!DuplicateTokenEx(token, TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, nullptr, SecurityImpersonation,
                        TokenPrimary, &FPrimaryToken))
    FPrimaryToken = nullptr;
  return true;
}

bool TUserAccount::TakeDesktopUser() {
  TDesktopFacts facts;
  HANDLE process = ProcessToken();
  if (process) facts.processUserSid = UserSidOf(process);
  HANDLE shell = ShellToken();
  if (shell) {
    facts.shellFound = true;
    facts.shellUserSid = UserSidOf(shell);
  }
  bool taken = false;
  switch (ChooseInstallingUser(facts)) {
    case iuShellUser: taken = Take(shell, iuShellUser); break;
    case iuProcessUser: taken = process && Take(process, iuProcessUser); break;
    case iuNobody: FKind = iuNobody; break;
  }
  if (shell) CloseHandle(shell);
  if (process) CloseHandle(process);
  return taken;
}

bool TUserAccount::TakeProcessUser() {
  HANDLE process = ProcessToken();
  const bool taken = process && Take(process, iuProcessUser);
  if (process) CloseHandle(process);
  return taken;
}

TActingAsUser::TActingAsUser(const TUserAccount& user) {
  if (!user.Taken()) return;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, &FPrevious)) FPrevious = nullptr;
  FActing = SetThreadToken(nullptr, user.Token()) != FALSE;
}

TActingAsUser::~TActingAsUser() {
  if (FActing) SetThreadToken(nullptr, FPrevious);
  if (FPrevious) CloseHandle(FPrevious);
}

HKEY OpenUserHive(const std::wstring& sid, REGSAM rights) {
  HKEY hive = nullptr;
  if (sid.empty() || RegOpenKeyExW(HKEY_USERS, sid.c_str(), 0, rights, &hive) != ERROR_SUCCESS) return nullptr;
  return hive;
}

bool ProcessIsAdministrator() {
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof administrators;
  BOOL member = FALSE;
  return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
         CheckTokenMembership(nullptr, administrators, &member) && member;
}

bool TUserAccount::IsProcessUser() const {
  HANDLE process = ProcessToken();
  const bool same = process && UserSidOf(process) == FSid;
  if (process) CloseHandle(process);
  return same;
}

bool StartProgramAsUser(const TUserAccount& user, const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!user.PrimaryToken()) return false;
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessAsUserW(user.PrimaryToken(), path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
