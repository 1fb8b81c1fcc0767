#include "UninstallPlan.h"

#include "PayloadPaths.h"
#include "ProductNames.h"

#include <cwctype>

namespace {

using payload::JoinPath;

// The links the setup makes in the program group; the second leads to the website. The
// setup makes the recorder's link on the desktop and in Quick Launch too.
const std::wstring RecorderLink = std::wstring(RecorderLinkNameW) + L".lnk";
const std::wstring WebsiteLink = std::wstring(WebsiteLinkNameW) + L".lnk";
const std::wstring UninstallLink = std::wstring(UninstallLinkNameW) + L".lnk";

// The form in which two paths are compared: "\\?\" dropped, "\" for "/", trailing
// separators dropped but for a root's, letters in upper case.
std::wstring PathKey(const std::wstring& path) {
  std::wstring key = path;
  for (wchar_t& c : key) {
    if (c == L'/') c = L'\\';
    else if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    else if (c > 0x7f) c = static_cast<wchar_t>(std::towupper(c));
  }
  const std::wstring longPrefix = L"\\\\?\\";
  if (key.compare(0, longPrefix.size(), longPrefix) == 0 && key.compare(0, 8, L"\\\\?\\UNC\\") != 0)
    key.erase(0, longPrefix.size());
  while (key.size() > 1 && key.back() == L'\\' && !(key.size() == 3 && key[1] == L':')) key.pop_back();
  return key;
}

std::wstring ParentFolder(const std::wstring& path) {
  const std::wstring::size_type slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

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

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && !b.empty() && PathKey(a) == PathKey(b);
}

bool IsInsideFolder(const std::wstring& path, const std::wstring& folder) {
  if (path.empty() || folder.empty()) return false;
  std::wstring prefix = PathKey(folder);
  if (prefix.back() != L'\\') prefix += L'\\';
  const std::wstring key = PathKey(path);
  return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

bool IsAbsolutePath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool share = path.size() > 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
  return drive || share;
}

std::vector<TRecordedFile> RecordedProgramFiles(const std::vector<TRecordedFile>& record,
                                                const std::vector<std::wstring>& programFiles) {
  std::vector<TRecordedFile> files;
  for (const std::wstring& name : programFiles)
    for (const TRecordedFile& recorded : record)
      if (PathKey(recorded.name) == PathKey(name)) {
        files.push_back({name, recorded.sha256});
        break;
      }
  return files;
}

bool NamesWebAddress(const std::wstring& target, const std::wstring& address) {
  auto key = [](const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : PathKey(text)) {
      if (c == L'\\' && !result.empty() && result.back() == L'\\') continue;
      result += c;
    }
    return result;
  };
  const std::wstring wanted = key(address), found = key(target);
  if (wanted.empty() || found.size() < wanted.size()) return false;
  const std::size_t at = found.size() - wanted.size();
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
    if (plan.links[i].website && NamesWebAddress(onDisk[i].target, websiteAddress)) {
      const std::wstring group = ParentFolder(plan.links[i].path);
      for (std::size_t j = 0; j < plan.links.size() && !remove; ++j)
        remove = j != i && SamePath(ParentFolder(plan.links[j].path), group) && leadsIn(j);
    }
    if (remove) removed.push_back(plan.links[i].path);
  }
  return removed;
}
