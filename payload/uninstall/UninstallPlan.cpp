#include "UninstallPlan.h"

const wchar_t* const ProgramGroupName = L"Quorvel Palvo Recorder";

namespace {

// The links the setup makes in the program group.
const wchar_t* const ProgramGroupLinks[] = {
    L"Quorvel Palvo Recorder.lnk",
    L"Quorvel Recorder Website.lnk",
    L"Uninstall Quorvel Palvo Recorder.lnk",
};
// The link the setup makes on the desktop and in Quick Launch.
const wchar_t* const RecorderLink = L"Quorvel Palvo Recorder.lnk";
const wchar_t* const QuickLaunchUnderAppData = L"Microsoft\\Internet Explorer\\Quick Launch";

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty() || folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

}  // namespace

TUninstallPlan MakeUninstallPlan(const TUninstallFolders& folders, const std::vector<std::wstring>& programFiles) {
  TUninstallPlan plan;
  if (!folders.programs.empty()) {
    const std::wstring group = Join(folders.programs, ProgramGroupName);
    for (const wchar_t* link : ProgramGroupLinks) plan.files.push_back(Join(group, link));
    plan.folders.push_back(group);
  }
  if (!folders.desktop.empty()) plan.files.push_back(Join(folders.desktop, RecorderLink));
  if (!folders.appData.empty())
    plan.files.push_back(Join(Join(folders.appData, QuickLaunchUnderAppData), RecorderLink));
  if (!folders.program.empty()) {
    for (const std::wstring& name : programFiles) plan.files.push_back(Join(folders.program, name));
    plan.folders.push_back(folders.program);
  }
  return plan;
}
