/*
 * Reads the tokens the user's part can be done with: the process's own token, its linked twin and
 * the token of the shell window's process. TakeDesktopUser gathers what these say into
 * TDesktopFacts and lets ChooseInstallingUser pick one. Take then copies that token into an
 * impersonation token and a primary token, which TUserAccount owns and closes. TActingAsUser puts
 * the impersonation token on the calling thread and puts the thread's previous token back
 * afterwards, and StartProgramAsUser starts a program with the primary token.
 * LoadLibrariesOfTheUsersPart belongs before any thread impersonates, and the loader notification
 * logs any library loaded later while one does.
 */
#include "UserAccount.h"

#include "SetupLog.h"

#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include <sddl.h>

namespace {

// The buffer holds TOKEN_USER plus the largest possible SID, so one call suffices. Any failure
// returns an empty string, and Take treats an empty SID as a failed take.
std::wstring UserSidOf(HANDLE token) {
  BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  LPWSTR text = nullptr;
  if (!GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text))
    return {};
  // ConvertSidToStringSidW allocates the text, so it is copied before LocalFree releases it.
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

// The token of the shell's process (explorer's), opened to be copied; null when there is no
// shell window on this desktop or its token cannot be had.
HANDLE ShellToken() {
  HWND shell = GetShellWindow();
  DWORD processId = 0;
  // A missing shell window and a process ID of zero both mean there is no shell token.
  if (!shell || !GetWindowThreadProcessId(shell, &processId) || processId == 0) return nullptr;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (!process) return nullptr;
  HANDLE token = nullptr;
  // TOKEN_DUPLICATE is what lets Take copy this token. Only the process handle is closed below,
  // and the caller owns and closes the token.
  if (!OpenProcessToken(process, TOKEN_DUPLICATE | TOKEN_QUERY, &token)) token = nullptr;
  CloseHandle(process);
  return token;
}

// Null when the token cannot be opened; otherwise the caller closes it.
HANDLE ProcessToken() {
  HANDLE token = nullptr;
  return OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token) ? token : nullptr;
}

// Whether a token has the Administrators group enabled (a limited token has it to deny only).
bool HasAdministratorsEnabled(HANDLE token) {
  DWORD size = 0;
  // The first call only asks for the size. A size of zero means even that failed.
  GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) return false;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  // The first Administrators entry decides. A UAC-limited token carries the group as deny-only, so
  // it counts as not an administrator even when the group is marked enabled.
  for (DWORD i = 0; i < groups->GroupCount; ++i)
    if (IsWellKnownSid(groups->Groups[i].Sid, WinBuiltinAdministratorsSid))
      return (groups->Groups[i].Attributes & SE_GROUP_ENABLED) &&
             !(groups->Groups[i].Attributes & SE_GROUP_USE_FOR_DENY_ONLY);
  return false;
}

}  // namespace

bool LinkedTokenIsAdministrator(HANDLE token) {
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  // Tokens without a split pair have no linked token, so the call fails and the answer is false.
  // The linked handle comes back open and is closed here.
  if (!GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size) || !linked.LinkedToken) return false;
  const bool administrator = HasAdministratorsEnabled(linked.LinkedToken);
  CloseHandle(linked.LinkedToken);
  return administrator;
}

namespace {

TTokenElevation ElevationOf(HANDLE token) {
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  // A failure reads as teDefault, that is no split token, so ChooseInstallingUser uses the
  // process's token itself.
  if (!GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size)) return teDefault;  // Windows XP
  return type == TokenElevationTypeFull ? teFull : type == TokenElevationTypeLimited ? teLimited : teDefault;
}

// The unelevated twin of a full token, when it can be acted with; null otherwise. Windows gives a
// process without the Trusted Computing Base privilege only an identification token, with which
// nothing can be done as its user.
HANDLE UsableTwinOf(HANDLE token) {
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  if (!GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size) || !linked.LinkedToken)
    return nullptr;
  SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
  TOKEN_TYPE type = TokenPrimary;
  // A primary twin is usable as it is. An impersonation twin is usable only at
  // SecurityImpersonation or above, and an identification-level one is closed below. The caller
  // closes a returned handle.
  const bool usable =
      GetTokenInformation(linked.LinkedToken, TokenType, &type, sizeof type, &size) &&
      (type == TokenPrimary ||
       (GetTokenInformation(linked.LinkedToken, TokenImpersonationLevel, &level, sizeof level, &size) &&
        level >= SecurityImpersonation));
  if (usable) return linked.LinkedToken;
  CloseHandle(linked.LinkedToken);
  return nullptr;
}

}  // namespace

TUserAccount::~TUserAccount() {
  if (FToken) CloseHandle(FToken);
  if (FPrimaryToken) CloseHandle(FPrimaryToken);
}

bool TUserAccount::ProcessIsLocalSystem() {
  HANDLE token = ProcessToken();
  // A process token that cannot be opened counts as not LocalSystem.
  if (!token) return false;
  const bool system = UserSidOf(token) == LocalSystemSid;
  CloseHandle(token);
  return system;
}

// Any user taken before is dropped first. FKind is recorded even when the take fails. The given
// handle stays the caller's, because only copies are kept.
bool TUserAccount::Take(HANDLE token, TInstallingUser kind) {
  if (FToken) CloseHandle(FToken);
  if (FPrimaryToken) CloseHandle(FPrimaryToken);
  FToken = FPrimaryToken = nullptr;
  FSid = UserSidOf(token);
  FKind = kind;
  // Without a readable SID or an impersonation copy, Taken() is false and nothing is kept.
  if (FSid.empty() ||
      !DuplicateTokenEx(token, TOKEN_QUERY | TOKEN_IMPERSONATE, nullptr, SecurityImpersonation, TokenImpersonation,
                        &FToken)) {
    FToken = nullptr;
    return false;
  }
  // The primary copy is optional: if it fails, the take still succeeds, and StartProgramAsUser
  // refuses later because PrimaryToken() is null.
  if (!DuplicateTokenEx(token, TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, nullptr, SecurityImpersonation,
                        TokenPrimary, &FPrimaryToken))
    FPrimaryToken = nullptr;
  return true;
}

bool TUserAccount::TakeDesktopUser() {
  TDesktopFacts facts;
  HANDLE process = ProcessToken();
  HANDLE twin = nullptr;
  if (process) {
    facts.processUserSid = UserSidOf(process);
    facts.processElevation = ElevationOf(process);
    // Only a full token is worth checking for a twin, since the linked token of a limited token is
    // the elevated one.
    if (facts.processElevation == teFull) {
      facts.twinIsAdministrator = LinkedTokenIsAdministrator(process);
      twin = UsableTwinOf(process);
    }
    // If the process token cannot be opened, no twin is usable.
    facts.twinUsable = twin != nullptr;
  }
  HANDLE shell = ShellToken();
  if (shell) {
    facts.shellFound = true;
    facts.shellUserSid = UserSidOf(shell);
  }
  bool taken = false;
  // For example, an elevated administrator with no shell and a usable twin gets iuUnelevatedTwin
  // and takes the twin. With an unreadable process token the elevation stays teDefault and the
  // choice is iuProcessUser, which the `process &&` check turns into false.
  const TInstallingUser kind = ChooseInstallingUser(facts);
  switch (kind) {
    case iuShellUser: taken = Take(shell, kind); break;
    case iuUnelevatedTwin: taken = Take(twin, kind); break;
    case iuProcessUser: taken = process && Take(process, kind); break;
    case iuNobody:
    // Nothing is taken and false is returned, and Kind() tells the caller which of the two cases
    // it was.
    case iuLeftOut: FKind = kind; break;
  }
  // Take keeps its own duplicates, so all three handles are closed whatever was chosen.
  if (twin) CloseHandle(twin);
  if (shell) CloseHandle(shell);
  if (process) CloseHandle(process);
  return taken;
}

bool TUserAccount::TakeProcessUser() {
  HANDLE process = ProcessToken();
  // The process's token is taken at whatever elevation it has.
  const bool taken = process && Take(process, iuProcessUser);
  if (process) CloseHandle(process);
  return taken;
}

TActingAsUser::TActingAsUser(const TUserAccount& user) {
  if (!user.Taken()) return;
  // With OpenAsSelf, this fails only when the thread has no impersonation token; then FPrevious
  // stays null, and putting back null ends impersonation.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, &FPrevious)) FPrevious = nullptr;
  // If the token cannot be set, Acting() is false and the destructor puts nothing back.
  FActing = SetThreadToken(nullptr, user.Token()) != FALSE;
}

TActingAsUser::~TActingAsUser() {
  // SetThreadToken with a null thread handle targets the calling thread, so the object must be
  // destroyed on the thread that made it.
  if (FActing) SetThreadToken(nullptr, FPrevious);
  if (FPrevious) CloseHandle(FPrevious);
}

HKEY OpenUserHive(const std::wstring& sid, REGSAM rights) {
  HKEY hive = nullptr;
  // An empty SID gives null instead of opening HKEY_USERS itself. The caller closes the key.
  if (sid.empty() || RegOpenKeyExW(HKEY_USERS, sid.c_str(), 0, rights, &hive) != ERROR_SUCCESS) return nullptr;
  return hive;
}

bool ProcessIsAdministrator() {
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof administrators;
  BOOL member = FALSE;
  // With a null token handle, CheckTokenMembership checks the thread's impersonation token when
  // there is one. While TActingAsUser is in force, it therefore answers for the user, not the
  // process.
  return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
         CheckTokenMembership(nullptr, administrators, &member) && member;
}

bool TUserAccount::IsProcessUser() const {
  HANDLE process = ProcessToken();
  // The comparison is by SID text. A process token that cannot be opened gives false.
  const bool same = process && UserSidOf(process) == FSid;
  if (process) CloseHandle(process);
  return same;
}

namespace {

// The loader's notification of a library loaded (ntdll's LdrRegisterDllNotification, Windows 6
// and later; the SDK's headers leave its types out).
struct TLoaderText {
  // A counted UTF-16 string whose length is in bytes and which need not end in a zero.
  USHORT length;
  USHORT maximumLength;
  PWSTR buffer;
};
struct TLibraryLoaded {
  ULONG flags;
  const TLoaderText* fullName;
  const TLoaderText* baseName;
  void* base;
  ULONG size;
};
// Any other reason, such as an unload, is ignored by LibraryLoaded.
const ULONG LibraryLoadedReason = 1;

void CALLBACK LibraryLoaded(ULONG reason, const TLibraryLoaded* library, void*) {
  // The loader calls this on the thread that is loading, so ThreadActsAsUser checks that very
  // thread.
  if (reason != LibraryLoadedReason || !library || !library->fullName || !ThreadActsAsUser()) return;
  // The name's length is in bytes, so it is divided by the size of a wide character.
  LogLine(L"A library was loaded while acting as the user: " +
          std::wstring(library->fullName->buffer, library->fullName->length / sizeof(wchar_t)));
}

}  // namespace

bool LogLibrariesLoadedWhileActingAsUser() {
  using TRegister = LONG(NTAPI*)(ULONG, void(CALLBACK*)(ULONG, const TLibraryLoaded*, void*), void*, void**);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // The function is looked up by name at run time. Where ntdll lacks it (Windows XP), the answer
  // is false.
  const auto registerNotification =
      ntdll ? reinterpret_cast<TRegister>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrRegisterDllNotification")))
            : nullptr;
  // The cookie is static, so a second call returns true without registering twice. Nothing
  // unregisters it, so logging lasts for the life of the process.
  static void* cookie = nullptr;
  return cookie || (registerNotification && registerNotification(0, LibraryLoaded, nullptr, &cookie) == 0);
}

void LoadLibrariesOfTheUsersPart() {
  // By name: the library search was narrowed to the system folder at start-up. Loaded for the
  // life of the process, as the delay-loaded imports would be.
  for (const wchar_t* name : {L"advapi32.dll", L"ole32.dll", L"oleaut32.dll", L"shell32.dll", L"userenv.dll"})
    LoadLibraryW(name);
  // CoInitialize also succeeds (with S_FALSE) when COM is already initialised, and each success is
  // balanced by CoUninitialize below. If it fails, COM is not uninitialised.
  const bool com = SUCCEEDED(CoInitialize(nullptr));
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  // The shell link object and its IPersistFile are made only for the libraries they load, and are
  // released at once.
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))))
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (file) file->Release();
  if (link) link->Release();
  wchar_t documents[MAX_PATH] = {};
  // The documents path is asked for only for what the lookup loads; the path itself is not used.
  SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
  if (com) CoUninitialize();
}

bool ThreadActsAsUser() {
  HANDLE token = nullptr;
  // Any impersonation token counts, not only the user's. OpenAsSelf makes the check with the
  // process's rights, so it works even when the user could not open the thread's token.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return false;
  CloseHandle(token);
  return true;
}

bool StartProgramAsUser(const TUserAccount& user, const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A path that is missing or is a folder fails before any token is used.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!user.PrimaryToken()) return false;
  // CreateProcessWithTokenW asks for the impersonation privilege, which administrators hold;
  // CreateProcessAsUserW would ask for the privilege of replacing a process's token, which only
  // services hold (docs/style.md). The program gets the user's own environment, not the
  // administrator's (TEMP, APPDATA, the user's profile).
  using TCreateProcessWithToken = BOOL(WINAPI*)(HANDLE, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID, LPCWSTR,
                                                LPSTARTUPINFOW, LPPROCESS_INFORMATION);
  // GetModuleHandleW loads nothing: if advapi32 is not already in the process, the call gives up.
  const HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
  const auto createWithToken = advapi ? reinterpret_cast<TCreateProcessWithToken>(reinterpret_cast<void*>(
                                            GetProcAddress(advapi, "CreateProcessWithTokenW")))
                                      : nullptr;
  if (!createWithToken) return false;
  // The user's environment block, from userenv.dll of the system folder (by its full path).
  using TCreateEnvironmentBlock = BOOL(WINAPI*)(LPVOID*, HANDLE, BOOL);
  using TDestroyEnvironmentBlock = BOOL(WINAPI*)(LPVOID);
  wchar_t userenvPath[MAX_PATH] = {};
  const UINT folderLength = GetSystemDirectoryW(userenvPath, MAX_PATH);
  HMODULE userenv = nullptr;
  if (folderLength > 0 && folderLength + 13 < MAX_PATH) {
    lstrcatW(userenvPath, L"\\userenv.dll");
    userenv = LoadLibraryW(userenvPath);
  }
  const auto createEnvironment = userenv ? reinterpret_cast<TCreateEnvironmentBlock>(reinterpret_cast<void*>(
                                               GetProcAddress(userenv, "CreateEnvironmentBlock")))
                                         : nullptr;
  const auto destroyEnvironment = userenv ? reinterpret_cast<TDestroyEnvironmentBlock>(reinterpret_cast<void*>(
                                                GetProcAddress(userenv, "DestroyEnvironmentBlock")))
                                          : nullptr;
  void* environment = nullptr;
  // Without a block the program still starts, and CREATE_UNICODE_ENVIRONMENT is then left out.
  if (!createEnvironment || !destroyEnvironment || !createEnvironment(&environment, user.PrimaryToken(), FALSE))
    environment = nullptr;
  // The path is quoted so that a path with spaces stays one argument. The string is passed
  // writable because CreateProcessWithTokenW may change the command line.
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The logon flags are zero, so the user's profile is not loaded for the start. A null current
  // directory gives the new program this process's directory.
  const bool started = createWithToken(user.PrimaryToken(), 0, path.c_str(), &commandLine[0],
                                       environment ? CREATE_UNICODE_ENVIRONMENT : 0, environment, nullptr, &startup,
                                       &process) != FALSE;
  // The block is destroyed and userenv freed whether or not the program started.
  if (environment) destroyEnvironment(environment);
  if (userenv) FreeLibrary(userenv);
  if (!started) return false;
  // The program is not waited for, so both of its handles are closed at once.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
