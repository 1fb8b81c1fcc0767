/*
 * Builds the lists of links, files and folders to remove from the known shell folders, picks out
 * the recorded hashes of the program files, and decides which links found on disk may go.
 * MakeUninstallPlan fixes the order of plan.links, and LinksToRemove expects onDisk to follow that
 * order index by index.
 */
#include "UninstallPlan.h"

#include "PayloadPaths.h"
#include "ProductNames.h"


namespace {

using payload::JoinPath;

// The links the setup makes in the program group; the second leads to the website. The
// setup makes the recorder's link on the desktop and in Quick Launch too.
const std::wstring RecorderLink = std::wstring(RecorderLinkNameW) + L".lnk";
const std::wstring WebsiteLink = std::wstring(WebsiteLinkNameW) + L".lnk";
const std::wstring UninstallLink = std::wstring(UninstallLinkNameW) + L".lnk";

}  // namespace

// The group's links come first (recorder, website, uninstall), then the desktop link, then Quick
// Launch. The group folder is listed before the program folder.
TUninstallPlan MakeUninstallPlan(const TUninstallFolders& folders, const std::vector<std::wstring>& programFiles) {
  TUninstallPlan plan;
  if (!folders.programs.empty()) {
    const std::wstring group = JoinPath(folders.programs, ProgramGroupNameW);
    plan.links.push_back({JoinPath(group, RecorderLink), false});
    plan.links.push_back({JoinPath(group, WebsiteLink), true});
    plan.links.push_back({JoinPath(group, UninstallLink), false});
    plan.folders.push_back(group);
  }
  if (!folders.desktop.empty()) plan.links.push_back({JoinPath(folders.desktop, RecorderLink), false});
  if (!folders.appData.empty())
    plan.links.push_back({JoinPath(JoinPath(folders.appData, QuickLaunchSubPathW), RecorderLink), false});
  if (!folders.program.empty()) {
    for (const std::wstring& name : programFiles) plan.files.push_back(JoinPath(folders.program, name));
    plan.folders.push_back(folders.program);
  }
  return plan;
}

std::vector<TRecordedFile> RecordedProgramFiles(const std::vector<TRecordedFile>& record,
                                                const std::vector<std::wstring>& programFiles) {
  std::vector<TRecordedFile> files;
  for (const std::wstring& name : programFiles)
    for (const TRecordedFile& recorded : record)
      if (ComparablePath(recorded.name) == ComparablePath(name)) {
        files.push_back({name, recorded.sha256});
        break;
      }
  return files;
}

bool NamesWebAddress(const std::wstring& target, const std::wstring& address) {
  auto key = [](const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : ComparablePath(text)) {
      // Runs of backslashes collapse to one, so "http:\\host\x" and "http:\host\x" give the same
      // key.
      if (c == L'\\' && !result.empty() && result.back() == L'\\') continue;
      result += c;
    }
    return result;
  };
  const std::wstring wanted = key(address), found = key(target);
  if (wanted.empty() || found.size() < wanted.size()) return false;
  const std::size_t at = found.size() - wanted.size();
  // The address must end the target and either be all of it or follow a backslash:
  // "C:\dir\http:\host\x\" names "http:\host\x\", but "C:\dir\xhttp:\host\x\" does not.
  return found.compare(at, wanted.size(), wanted) == 0 && (at == 0 || found[at - 1] == L'\\');
}

std::vector<std::wstring> LinksToRemove(const TUninstallPlan& plan, const std::vector<TLinkOnDisk>& onDisk,
                                        const std::wstring& programFolder, const std::wstring& websiteAddress) {
  auto leadsIn = [&](std::size_t i) {
    return i < onDisk.size() && onDisk[i].exists && !plan.links[i].website &&
           IsInsideFolder(onDisk[i].target, programFolder);
  };
  std::vector<std::wstring> removed;
  for (std::size_t i = 0; i < plan.links.size(); ++i) {
    if (i >= onDisk.size() || !onDisk[i].exists) continue;
    bool remove = leadsIn(i);
    // A website link goes only when another existing, non-website link in the same folder leads
    // into the program folder.
    if (plan.links[i].website && NamesWebAddress(onDisk[i].target, websiteAddress)) {
      const std::wstring group = ParentFolder(plan.links[i].path);
      for (std::size_t j = 0; j < plan.links.size() && !remove; ++j)
        remove = j != i && SamePath(ParentFolder(plan.links[j].path), group) && leadsIn(j);
    }
    if (remove) removed.push_back(plan.links[i].path);
  }
  return removed;
}
