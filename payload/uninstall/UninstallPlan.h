#pragma once
// What the uninstaller removes: the recorder's shell links and its files, and then the
// folders they leave empty. The recordings and the settings are not part of it.
//
// It acts only on a real installation: the folder it runs from must be the program folder
// the settings name, and a link goes only when it leads into that folder.
#include <string>
#include <vector>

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

// The same path for Windows: without regard to case, "/" taken as "\", trailing
// separators ignored ("C:\" stays a root). Both paths are expected in their long form.
bool SamePath(const std::wstring& a, const std::wstring& b);

// True when `path` lies inside `folder` (at any depth), not when it is the folder itself.
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder);

// "X:\..." or "\\server\share...": a path that means the same from any current folder.
bool IsAbsolutePath(const std::wstring& path);

// True when the uninstaller's own folder is the program folder of the installation that
// the settings name (`installedFolder`, empty when there is none). Both must be absolute.
bool IsInstalledProgramFolder(const std::wstring& ownFolder, const std::wstring& installedFolder);

// What a link on disk leads to: `exists` false when there is no such file; `target` the
// file it points to (long form), empty when it holds none or cannot be read.
struct TLinkOnDisk {
  bool exists = false;
  std::wstring target;
};

// The links to delete, in the plan's order: one leading into the program folder, and the
// website link when another link of its program group leads into the program folder (so
// the group is this installation's). Links of the same names that lead elsewhere stay.
// `onDisk` holds what was found for each of plan.links, in the same order.
std::vector<std::wstring> LinksToRemove(const TUninstallPlan& plan, const std::vector<TLinkOnDisk>& onDisk,
                                        const std::wstring& programFolder);
