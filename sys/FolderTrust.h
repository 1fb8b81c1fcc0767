#pragma once
// Whether an existing folder may become the program folder of an installation that runs with
// administrator rights: the setup writes programs there and runs one of them elevated, so no
// one but administrators may be able to change what is in it.
#include <cstdint>
#include <string>
#include <vector>

#include "AnsiPath.h"

// One entry of a folder's access list: SIDs as text ("S-1-5-32-544").
struct TAccessEntry {
  bool allows;          // an allow entry; deny entries only take access away
  std::string sid;
  std::uint32_t mask;   // the access it names (generic rights included)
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
};

enum TFolderVerdict {
  fvTrusted,            // only administrators (and SYSTEM) can change it
  fvReparsePoint,       // a link to another place
  fvChangeableByOthers, // someone else may add, replace or remove what is in it, or change who may
};

TFolderVerdict JudgeProgramFolder(const TFolderSecurity& folder, const TInstallingAccount& account);

// The security descriptor (SDDL) of a program folder the setup makes outside the Program Files
// folder: as Program Files', full control for administrators and SYSTEM, read and execute for
// users, inherited by everything made inside, nothing inherited from above.
extern const wchar_t ProtectedProgramFolderSddl[];

// Whether `path` lies inside `folder` (ANSI paths; letter case of ASCII letters ignored).
bool IsInsideFolder(const std::string& path, const std::string& folder,
                    const TAnsiCodePage& codePage = ActiveAnsiCodePage());

#ifdef _WIN32
// What the system says of a folder; false when it cannot be read (the folder is then not to be
// trusted either).
bool ReadFolderSecurity(const std::string& folder, TFolderSecurity& security);
// The account of this process.
TInstallingAccount InstallingAccount();
// Makes the program folder, one level as TUtils::CreateFolder: inside the Program Files folder
// as everything there, elsewhere with ProtectedProgramFolderSddl.
bool CreateProgramFolder(const std::string& folder);
// Whether an existing folder may be the program folder (JudgeProgramFolder); a folder that
// cannot be, and why, goes to the log.
bool IsTrustedProgramFolder(const std::string& folder);
#endif
