#pragma once
// Whether an existing folder may become the program folder of an installation that runs with
// administrator rights: the setup writes programs there and runs one of them elevated, so no
// one but administrators may be able to change what is in it, nor delete, rename or take over
// any folder on its way from the drive's root (a renamed parent and a new one in its place
// would lead every later step elsewhere).
#include <cstdint>
#include <string>
#include <vector>

#include "AnsiPath.h"
#include "UserAccount.h"

// One entry of a folder's access list: SIDs as text ("S-1-5-32-544").
struct TAccessEntry {
  bool allows;          // an allow entry; deny entries only take access away
  std::string sid;
  std::uint32_t mask;   // the access it names (generic rights included)
  bool inheritOnly = false;  // only passed on to what is made inside, not the folder's own
};

struct TFolderSecurity {
  bool reparsePoint = false;  // a symbolic link, junction or mount point: it may lead anywhere
  bool hasAccessList = true;  // no access list at all lets everyone do everything
  std::string owner;          // the owner may always change the access list
  std::vector<TAccessEntry> entries;  // every entry, also those that only pass on to what is made inside
};

// The account the setup runs as. Windows gives an administrator who confirmed the elevation
// prompt a token whose new objects are owned by the Administrators group, and an unelevated
// twin with the same user SID: what that user may change, a program of the user that runs
// without elevation may change too.
struct TInstallingAccount {
  std::string user;
  bool hasUnelevatedTwin = false;
  // Below Windows 6, Power Users can make themselves administrators, and Program Files grants
  // them Modify: they count with administrators there.
  bool powerUsersAreAdministrators = false;
};

// The account of a token: the full token of a split pair has its unelevated twin (the linked
// limited token, the same user SID), whoever a policy makes the owner of new objects; only a
// linked token that is itself an administrator (Wine's) is no lesser twin.
TInstallingAccount InstallingAccountOf(const std::string& userSid, TTokenElevation elevation,
                                       bool linkedTokenIsAdministrator, bool beforeWindows6);

enum TFolderVerdict {
  fvTrusted,            // only administrators (and SYSTEM) can change it
  fvReparsePoint,       // a link to another place
  fvChangeableByOthers, // someone else may add, replace or remove what is in it, or change who may
  fvNotLocalDisk,       // on a share, a network drive, a removable or an optical disk
};

// The root of the drive a full path lies on ("C:\" for "C:\a\b"); empty for a share
// ("\\host\share", "\\?\UNC\..."), a device path ("\\.\...", "\\?\Volume{...}") or any other
// form. A program folder must lie on a local fixed disk: whoever has the share's server, or the
// removable disk in another computer, can change what the setup and its uninstaller run with
// administrator rights, whatever its access lists say. A share is known from its text alone:
// asking the system about "\\host\share" already sends the administrator's credentials there.
std::wstring DriveRootOf(const std::wstring& fullPath);

TFolderVerdict JudgeProgramFolder(const TFolderSecurity& folder, const TInstallingAccount& account);
// The program folder and every folder above it, the drive's root first and the program folder
// last: none is a link; nobody but administrators, SYSTEM and TrustedInstaller may delete or
// rename a folder on the way, change its access list or owner, or delete what its parent holds;
// the program folder itself as JudgeProgramFolder has it.
TFolderVerdict JudgeProgramFolderChain(const std::vector<TFolderSecurity>& chain, const TInstallingAccount& account);

// The security descriptor (SDDL) of a program folder the setup makes outside the Program Files
// folder: as Program Files', full control for administrators and SYSTEM, read and execute for
// users, inherited by everything made inside, nothing inherited from above.
extern const wchar_t ProtectedProgramFolderSddl[];

// Whether `path` lies inside `folder` (ANSI paths; letter case of ASCII letters ignored).
bool IsInsideFolder(const std::string& path, const std::string& folder,
                    const TAnsiCodePage& codePage = ActiveAnsiCodePage());

// The folders from the drive's root (or the share) down to a full path (WidePath.h), the root
// first: "C:\", "C:\a", "C:\a\b".
std::vector<std::wstring> FoldersOnTheWay(const std::wstring& fullPath);

#ifdef _WIN32
// What the system says of a folder; false when it cannot be read (the folder is then not to be
// trusted either).
bool ReadFolderSecurity(const std::wstring& folder, TFolderSecurity& security);
// Whether a full path lies on a local fixed disk: its drive's root (DriveRootOf) is one the
// system calls fixed. Asks the system nothing about a path without a drive letter.
bool OnLocalFixedDisk(const std::wstring& fullPath);
// The account of this process; Power Users count with administrators below Windows 6.
TInstallingAccount InstallingAccount(bool beforeWindows6);
// Makes the program folder (a full path), one level as TUtils::CreateFolder: inside the Program
// Files folder (the known folder, compared as full paths) as everything there, elsewhere with
// ProtectedProgramFolderSddl.
bool CreateProgramFolder(const std::wstring& folder);
// Whether a folder may be the program folder (JudgeProgramFolderChain on the folders the system
// reads); a folder that cannot be, and why, goes to the log.
TFolderVerdict JudgeProgramFolderOnDisk(const std::wstring& folder, const TInstallingAccount& account);
#endif
