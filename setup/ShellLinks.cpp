#include <shlobj.h>

#include "ShellLinks.h"

#include "AnsiText.h"
#include "ComInit.h"
#include "FileNames.h"
#include "InstallJournal.h"
#include "LinkRules.h"
#include "Payload.h"
#include "ProductNames.h"
#include "SetupError.h"
#include "SetupLog.h"
#include "ShellFolderValue.h"
#include "TUtils.h"

namespace {

// The program group links end in a full stop, the desktop and Quick Launch links in a blank.
const char* const ProgramGroupDescription = "Record Palvo Call and do more.";
const char* const DesktopDescription = "Record Palvo Call and do more ";

// Where each link location lives: a "Shell Folders" value, then a fixed sub-path.
struct TLinkFolder {
  int location;
  const char* shellFolderValue;
  const char* subPath;
};

const TLinkFolder LinkFolders[] = {
    {slDesktop, "Desktop", ""},
    {slSendTo, "SendTo", ""},
    {slStartMenu, "Start Menu", ""},
    {slPrograms, "Programs", ""},
    {slQuickLaunch, "AppData", QuickLaunchSubPath},
};

// A string value of the current user's "Shell Folders" key; empty when missing.
std::string ReadShellFolder(const char* valueName) {
  return WideToAnsi(ReadShellFolderValue(AnsiToWide(valueName).c_str()));
}

// The folder of a link location; empty for an unknown location or a missing value.
std::string LinkFolder(int location) {
  for (const TLinkFolder& entry : LinkFolders) {
    if (entry.location != location) continue;
    std::string folder = ReadShellFolder(entry.shellFolderValue);
    if (folder.empty() || entry.subPath[0] == '\0') return folder;
    return JoinPath(folder, entry.subPath);
  }
  return {};
}

template <typename T>
void Release(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

}  // namespace

void TUtils::CreateShellLink(const std::string& target, const std::string& description,
                             const std::string& arguments, const std::string& linkName, int location,
                             TInstallJournal* journal) {
  TComInitialization com;
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    Release(link);
    throw ESetupError("Cannot create the shell link object");
  }
  link->SetPath(target.c_str());
  link->SetArguments(arguments.c_str());
  link->SetDescription(description.c_str());
  link->SetWorkingDirectory(LinkWorkingFolder(target).c_str());

  std::string folder = LinkFolder(location);
  std::string linkFileName = linkName + ".lnk";
  if (!folder.empty()) {
    if (location == slPrograms) {
      folder = JoinPath(folder, ProgramGroupName);
      if (!FolderExists(folder) && journal && !journal->WillMakeFolder(AnsiToWide(folder))) {
        Release(file);
        Release(link);
        throw ESetupError("Cannot write the journal");
      }
      CreateDirectoryA(folder.c_str(), nullptr);  // an existing group is fine
    }
    // A link that cannot be saved (a read-only or full folder) is left out: the
    // installation goes on without it, and the uninstaller finds nothing to remove.
    const std::string path = JoinPath(folder, linkFileName);
    if (journal) {
      try {
        PrepareNewFile(path, *journal);
      } catch (...) {
        Release(file);
        Release(link);
        throw;
      }
    }
    const bool saved = SUCCEEDED(file->Save(AnsiToWide(path).c_str(), FALSE));
    LogLine((saved ? "Link made: " : "Link not made: ") + path + " -> " + target);
  }
  Release(file);
  Release(link);
}

void TUtils::CreateProgramGroupShortcut(const std::string& linkName, const std::string& target,
                                        TInstallJournal* journal) {
  CreateShellLink(target, ProgramGroupDescription, "", linkName, slPrograms, journal);
}

void TUtils::CreateDesktopShortcut(const std::string& target) {
  CreateShellLink(target, DesktopDescription, "", RecorderLinkName, slDesktop);
}

void TUtils::CreateQuickLaunchShortcut(const std::string& target) {
  CreateShellLink(target, DesktopDescription, "", RecorderLinkName, slQuickLaunch);
}
