#pragma once
// What the uninstaller removes: the recorder's shell links and its files, and then the
// folders they leave empty. The recordings and the settings are not part of it.
//
// It acts only on a real installation: the files the setup recorded in the folder it runs
// from (InstallRecord.h), and links only when they lead into that folder.
#include <string>
#include <vector>

#include "InstallRecord.h"
#include "WidePath.h"

struct TUninstallFolders {
  std::wstring program;   // the folder the recorder is installed in
  std::wstring programs;  // the user's "Programs" shell folder
  std::wstring desktop;   // the user's "Desktop" shell folder
  std::wstring appData;   // the user's "AppData" shell folder
};

// A link of the recorder's name. Most lead to a program file; the website link leads to
// a web address and has no folder to be checked against.
struct TPlannedLink {
  std::wstring path;
  bool website = false;
};

struct TUninstallPlan {
  std::vector<TPlannedLink> links;    // looked at first; see LinksToRemove
  std::vector<std::wstring> files;    // the program files, removed in this order
  std::vector<std::wstring> folders;  // then removed in this order, each only if empty
};

// Links under a shell folder that is not known (empty) are left out rather than looked
// for in the current folder.
TUninstallPlan MakeUninstallPlan(const TUninstallFolders& folders, const std::vector<std::wstring>& programFiles);

// The recorded files that are program files (names compared without regard to case), in the
// order of `programFiles`; a name the record holds that no program file has is left out, so
// that the uninstaller can only ever remove files of the product's names.
std::vector<TRecordedFile> RecordedProgramFiles(const std::vector<TRecordedFile>& record,
                                                const std::vector<std::wstring>& programFiles);

// Whether a link's target names the web address. The shell keeps a web address given as a
// link's path as a path ("http://host/x/" as "http:\host\x\", on Wine after the current
// folder): compared with "/" as "\", runs of separators as one, ASCII letters in any case, as
// the end of the target after a separator or the whole of it.
bool NamesWebAddress(const std::wstring& target, const std::wstring& address);

// What a link on disk leads to: `exists` false when there is no such file; `target` the
// file it points to (long form), empty when it holds none or cannot be read.
struct TLinkOnDisk {
  bool exists = false;
  std::wstring target;
};

// The links to delete, in the plan's order: one leading into the program folder, and the
// website link when it names the product's web address and another link of its program group
// leads into the program folder (so the group is this installation's). Links of the same
// names that lead elsewhere stay. `onDisk` holds what was found for each of plan.links, in
// the same order.
std::vector<std::wstring> LinksToRemove(const TUninstallPlan& plan, const std::vector<TLinkOnDisk>& onDisk,
                                        const std::wstring& programFolder, const std::wstring& websiteAddress);
