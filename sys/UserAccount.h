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
// Without a shell the user is the account the setup runs as. LocalSystem has no user to
// install for: an installation as LocalSystem is for all users.
#include <string>

// What the system says about the desktop (the Win32 side: ReadDesktopFacts).
struct TDesktopFacts {
  bool shellFound = false;        // a shell window, and its process's token could be had
  std::wstring shellUserSid;      // that token's user
  std::wstring processUserSid;    // this process's user
};

enum TInstallingUser {
  iuShellUser,    // the user of the shell, with the shell's rights
  iuProcessUser,  // no shell: the account the setup runs as
  iuNobody,       // LocalSystem: for all users, nothing per user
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
  // for (LocalSystem) or its token cannot be had.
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

// Starts a program with the user's token, shown normally, when the file exists (a user who is not
// this process's account). False when it was not started.
bool StartProgramAsUser(const TUserAccount& user, const std::wstring& path);

// Whether this process has administrator rights (the Administrators group in its token, enabled).
bool ProcessIsAdministrator();

// The user's registry hive (HKEY_USERS\<SID>) opened with the rights given; null when it
// cannot be. Opened while the thread acts as the user, it is checked against the user's rights.
HKEY OpenUserHive(const std::wstring& sid, REGSAM rights);
#endif
