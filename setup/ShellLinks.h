#pragma once
// The shell links the setup makes; each raises ESetupError when there is no link object.
#include <string>

// Where CreateShellLink puts a link (folders come from the user's "Shell Folders" values).
enum TShellLinkLocation {
  slDesktop = 1,
  slSendTo = 2,
  slStartMenu = 3,
  slPrograms = 4,     // the program group under "Programs"
  slQuickLaunch = 5,
};

namespace TUtils {
void CreateShellLink(const std::string& target, const std::string& description,
                     const std::string& arguments, const std::string& linkName, int location);
void CreateProgramGroupShortcut(const std::string& linkName, const std::string& target);
void CreateDesktopShortcut(const std::string& target);
void CreateQuickLaunchShortcut(const std::string& target);
}  // namespace TUtils

// The program group links end in a full stop, the desktop and Quick Launch links in a blank.
extern const char ProgramGroupLinkDescription[];
extern const char DesktopLinkDescription[];

// Saves a link to `target` as the file `linkPath`, replacing one there; true when it was
// saved (a folder that is missing, read-only or full leaves the link out). Raises ESetupError
// when there is no link object.
bool SaveShellLink(const std::string& target, const std::string& description, const std::string& arguments,
                   const std::string& linkPath);

// The folders an installation puts its links in; empty where there is none.
struct TLinkFolders {
  std::string programs;     // the "Programs" folder (the program group goes inside)
  std::string desktop;
  std::string quickLaunch;
};
#ifdef _WIN32
#include <windows.h>
// A user's: the "Shell Folders" values of the user's registry hive (HKEY_USERS\<SID>, or
// HKEY_CURRENT_USER), Quick Launch under "AppData".
TLinkFolders UserLinkFolders(HKEY hive);
// Every user's: the all-users "Programs" and desktop folders; Quick Launch has none.
TLinkFolders CommonLinkFolders();
#endif
