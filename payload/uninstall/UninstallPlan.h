#pragma once
// What the uninstaller removes: the recorder's shell links and its files, and then the
// folders they leave empty. The recordings and the settings are not part of it.
#include <string>
#include <vector>

struct TUninstallFolders {
  std::wstring program;   // the folder the recorder is installed in
  std::wstring programs;  // the user's "Programs" shell folder
  std::wstring desktop;   // the user's "Desktop" shell folder
  std::wstring appData;   // the user's "AppData" shell folder
};

struct TUninstallPlan {
  std::vector<std::wstring> files;    // removed in this order
  std::vector<std::wstring> folders;  // then removed in this order, each only if empty
};

// The name of the program group and of the recorder's links.
extern const wchar_t* const ProgramGroupName;

// Links under a shell folder that is not known (empty) are left out rather than looked
// for in the current folder.
TUninstallPlan MakeUninstallPlan(const TUninstallFolders& folders, const std::vector<std::wstring>& programFiles);
