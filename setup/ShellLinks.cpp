/*
 * Makes shell links (.lnk files) through the COM shell link object and works out the folders they
 * go in. Per-user folders come from a hive's shell-folder values through the LinkFolders table,
 * and common ones come from SHGetFolderPathA. SaveShellLink sets the link's path, arguments,
 * description and working folder, then saves it through IPersistFile. The TUtils helpers pick the
 * folder and the name before calling it, and the program-group variant first makes the group's
 * folder.
 */
#include <shlobj.h>

#include "ShellLinks.h"

#include "AnsiText.h"
#include "ComInit.h"
#include "FileNames.h"
#include "LinkRules.h"
#include "ProductNames.h"
#include "SetupError.h"
#include "SetupLog.h"
#include "ShellFolderValue.h"
#include "TUtils.h"

const char ProgramGroupLinkDescription[] = "Record Palvo Call and do more.";
const char DesktopLinkDescription[] = "Record Palvo Call and do more ";

namespace {

// Where each link location lives: a "Shell Folders" value, then a fixed sub-path.
struct TLinkFolder {
  int location;
  const char* shellFolderValue;
  const char* subPath;
};

// Searched in order by location; a location not listed gives an empty folder.
const TLinkFolder LinkFolders[] = {
    {slDesktop, "Desktop", ""},
    {slSendTo, "SendTo", ""},
    {slStartMenu, "Start Menu", ""},
    {slPrograms, "Programs", ""},
    {slQuickLaunch, "AppData", QuickLaunchSubPath},
};

// The folder of a link location in a hive; empty for an unknown location or a missing value.
std::string LinkFolder(HKEY hive, int location) {
  for (const TLinkFolder& entry : LinkFolders) {
    if (entry.location != location) continue;
    std::string folder = WideToAnsi(ReadShellFolderValue(hive, AnsiToWide(entry.shellFolderValue).c_str()));
    // A missing value gives empty even when a sub-path is set, so the Quick Launch entry never
    // turns into a bare sub-path.
    if (folder.empty() || entry.subPath[0] == '\0') return folder;
    return JoinPath(folder, entry.subPath);
  }
  return {};
}

// Releases the interface if there is one and clears the pointer, so a second call does nothing.
template <typename T>
void Release(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

std::string CommonFolder(int csidl) {
  char path[MAX_PATH] = "";
  // Empty when the shell cannot give the folder for that CSIDL.
  return SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? std::string(path)
                                                                                          : std::string();
}

}  // namespace

bool SaveShellLink(const std::string& target, const std::string& description, const std::string& arguments,
                   const std::string& linkPath) {
  TComInitialization com;
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  // If QueryInterface fails, only link holds a reference to release, since file is still null.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    Release(link);
    throw ESetupError("Cannot create the shell link object");
  }
  link->SetPath(target.c_str());
  link->SetArguments(arguments.c_str());
  link->SetDescription(description.c_str());
  // Example: target "C:\P\rec.exe" gets "C:\P\" as its working folder.
  link->SetWorkingDirectory(LinkWorkingFolder(target).c_str());
  // An empty linkPath skips both the save and the log line, so the call only proves the object can
  // be made, and it returns false.
  const bool saved = !linkPath.empty() && SUCCEEDED(file->Save(AnsiToWide(linkPath).c_str(), FALSE));
  if (!linkPath.empty()) LogLine((saved ? "Link made: " : "Link not made: ") + linkPath + " -> " + target);
  // Both interfaces are released on this path whether or not the save worked.
  Release(file);
  Release(link);
  return saved;
}

void TUtils::CreateShellLink(const std::string& target, const std::string& description,
                             const std::string& arguments, const std::string& linkName, int location) {
  // Links made here always go to the current user's folders.
  std::string folder = LinkFolder(HKEY_CURRENT_USER, location);
  if (folder.empty()) {
    // No folder: no link, but the link object is asked for all the same (it raises when there
    // is none).
    SaveShellLink(target, description, arguments, "");
    return;
  }
  if (location == slPrograms) {
    folder = JoinPath(folder, ProgramGroupName);
    // Any failure here is ignored; if the folder truly cannot be made, the save below fails and
    // the link is left out.
    CreateDirectoryA(folder.c_str(), nullptr);  // an existing group is fine
  }
  // A link that cannot be saved (a read-only or full folder) is left out.
  SaveShellLink(target, description, arguments, JoinPath(folder, linkName + ".lnk"));
}

void TUtils::CreateProgramGroupShortcut(const std::string& linkName, const std::string& target) {
  CreateShellLink(target, ProgramGroupLinkDescription, "", linkName, slPrograms);
}

void TUtils::CreateDesktopShortcut(const std::string& target) {
  CreateShellLink(target, DesktopLinkDescription, "", RecorderLinkName, slDesktop);
}

void TUtils::CreateQuickLaunchShortcut(const std::string& target) {
  CreateShellLink(target, DesktopLinkDescription, "", RecorderLinkName, slQuickLaunch);
}

TLinkFolders UserLinkFolders(HKEY hive) {
  // The order is programs, desktop, quick launch.
  return {LinkFolder(hive, slPrograms), LinkFolder(hive, slDesktop), LinkFolder(hive, slQuickLaunch)};
}

TLinkFolders CommonLinkFolders() {
  // The common set has no Quick Launch folder, so its third entry is always empty.
  return {CommonFolder(CSIDL_COMMON_PROGRAMS), CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY), std::string()};
}
