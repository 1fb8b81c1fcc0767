#pragma once
// Whose the per-user part of an installation is (the program group and the user's links, the
// record folders, the recorder's settings) and the rights it is done with: the user's at the
// desktop, never the administrator's. When an administrator approves the elevation prompt for
// a standard user, the setup runs as the administrator, but the links and settings are the
// standard user's; even when the user is the administrator, the user's part runs with the
// rights the user's shell has (without elevation), so that nothing the user controls steers an
// elevated write.
//
// The rights are the token of the shell the user sees (the process of the shell window). A
// thread that does the user's part impersonates it for as long as it does (TActingAsUser).
// Without a shell (Explorer ended or replaced, a remote or scheduled run) the user is the
// account the setup runs as, with the rights it has without elevation: the unelevated twin of
// an elevated token, or a token that has no twin (Windows XP, UAC off). An elevated token whose
// twin cannot be acted with is never used for the user's part: that part is left out.
// LocalSystem has no user to install for: an installation as LocalSystem is for all users.
#include <string>

// How a token is elevated (TOKEN_ELEVATION_TYPE): no split token (Windows XP, UAC off, the
// built-in Administrator), the full token of a split pair, or the limited one.
enum TTokenElevation { teDefault, teFull, teLimited };

// What the system says about the desktop (the Win32 side: TUserAccount::TakeDesktopUser).
struct TDesktopFacts {
  bool shellFound = false;        // a shell window, and its process's token could be had
  std::wstring shellUserSid;      // that token's user
  std::wstring processUserSid;    // this process's user
  TTokenElevation processElevation = teDefault;
  // The process's linked token (the unelevated twin of a full token) can be acted with: a
  // process without the Trusted Computing Base privilege gets only an identification token.
  bool twinUsable = false;
  // The linked token is an administrator too (Wine's): the account has no lesser twin, as a token
  // without a split pair has none.
  bool twinIsAdministrator = false;
};

enum TInstallingUser {
  iuShellUser,       // the user of the shell, with the shell's rights
  iuUnelevatedTwin,  // no shell: the account the setup runs as, with its unelevated twin's rights
  iuProcessUser,     // no shell: the account the setup runs as, whose token has no twin
  iuNobody,          // LocalSystem: for all users, nothing per user
  iuLeftOut,         // no shell and only an elevated token: the user's part is left out
};

TInstallingUser ChooseInstallingUser(const TDesktopFacts& facts);

// The SID of LocalSystem as text.
extern const wchar_t LocalSystemSid[];

#ifdef _WIN32
#include <windows.h>

class TUserAccount {
public:
  TUserAccount() = default;
  ~TUserAccount();
  TUserAccount(const TUserAccount&) = delete;
  TUserAccount& operator=(const TUserAccount&) = delete;

  // Finds the user at the desktop (ChooseInstallingUser); false when there is none to install
  // for (LocalSystem, or the user's part left out: Kind() tells) or its token cannot be had.
  bool TakeDesktopUser();
  // A copy of this process's own token: the user of a run that has no other (tests, recovery
  // without a shell).
  bool TakeProcessUser();

  bool Taken() const { return FToken != nullptr; }
  const std::wstring& Sid() const { return FSid; }
  TInstallingUser Kind() const { return FKind; }
  // An impersonation token of the user.
  HANDLE Token() const { return FToken; }
  // A primary token of the user, for starting a program as the user; null when none.
  HANDLE PrimaryToken() const { return FPrimaryToken; }
  // Whether this process runs as LocalSystem.
  static bool ProcessIsLocalSystem();
  // Whether the user is the account this process runs as.
  bool IsProcessUser() const;

private:
  bool Take(HANDLE token, TInstallingUser kind);

  HANDLE FToken = nullptr;
  HANDLE FPrimaryToken = nullptr;
  std::wstring FSid;
  TInstallingUser FKind = iuNobody;
};

// The calling thread acts with the user's rights for as long as the object lives; a user
// account that was not taken leaves the thread as it is. Acting() tells whether it does.
class TActingAsUser {
public:
  explicit TActingAsUser(const TUserAccount& user);
  ~TActingAsUser();
  TActingAsUser(const TActingAsUser&) = delete;
  TActingAsUser& operator=(const TActingAsUser&) = delete;
  bool Acting() const { return FActing; }

private:
  HANDLE FPrevious = nullptr;
  bool FActing = false;
};

// Whether the linked token of a full token has the Administrators group enabled (a limited token
// has it to deny only); false when it cannot be read.
bool LinkedTokenIsAdministrator(HANDLE token);

// Loads the libraries the user's part needs (the shell's, COM's, and what one shell link object
// loads), before any thread acts as the user: a library first loaded while a thread acts as the
// user would find drive letters through that user's own device map. COM is initialised on the
// calling thread for the while.
void LoadLibrariesOfTheUsersPart();

// Whether the calling thread acts with another token than the process's (TActingAsUser).
bool ThreadActsAsUser();

// From now on every library loaded while a thread acts as the user is named in the log: it would
// have found drive letters through the user's device map. None should be (the libraries of the
// user's part are loaded before). False where the system cannot tell of loads (Windows XP).
bool LogLibrariesLoadedWhileActingAsUser();

// Starts a program as the user (a user who is not this process's account), shown normally, with
// the user's own environment, when the file exists. False when it was not started.
bool StartProgramAsUser(const TUserAccount& user, const std::wstring& path);

// Whether this process has administrator rights (the Administrators group in its token, enabled).
bool ProcessIsAdministrator();

// The user's registry hive (HKEY_USERS\<SID>) opened with the rights given; null when it
// cannot be. Opened while the thread acts as the user, it is checked against the user's rights.
HKEY OpenUserHive(const std::wstring& sid, REGSAM rights);
#endif
