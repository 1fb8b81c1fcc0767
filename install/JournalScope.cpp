/*
 * Decides whether what a journal line names is the product's own. File names are checked against
 * the product's list plus the record's name. Link names are checked against the three link names
 * with ".lnk" added. Folders must be the program folder or carry the program group's name. Keys
 * are checked against a fixed set. Every comparison goes through SamePath.
 */
#include "JournalScope.h"

#include "InstallStep.h"
#include "ProductFiles.h"
#include "ProductNames.h"
#include "WidePath.h"

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) { return SamePath(a, b); }

// Strips every trailing backslash, so that "Key\" and "Key" compare alike on both sides.
std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

bool IsProductFileName(const std::wstring& name) {
  if (SameText(name, InstallRecordNameW)) return true;
  for (const wchar_t* file : ProductFileNames)
    if (SameText(name, file)) return true;
  return false;
}

bool TJournalScope::IsProgramFile(const std::wstring& path) const {
  return IsFullPath(programFolder) && IsFullPath(path) && SamePath(ParentFolder(path), programFolder) &&
         IsProductFileName(LastComponent(path));
}

// Only the last component is checked, so a link of these names passes in any folder as long as the
// path is full.
bool TJournalScope::IsLinkFile(const std::wstring& path) const {
  if (!IsFullPath(path)) return false;
  const std::wstring name = LastComponent(path);
  for (const wchar_t* link : {RecorderLinkNameW, UninstallLinkNameW, WebsiteLinkNameW})
    if (SameText(name, std::wstring(link) + L".lnk")) return true;
  return false;
}

bool TJournalScope::IsProductFolder(const std::wstring& path) const {
  return IsFullPath(path) && (SamePath(path, programFolder) || SameText(LastComponent(path), ProgramGroupNameW));
}

bool TJournalScope::IsProductKey(const TKeyPlace& place, const std::wstring& path) const {
  const std::wstring key = WithoutTrailingSeparator(path);
  // A user's place admits only the settings key. The machine keys below are matched only under
  // HKLM.
  if (!place.IsMachine()) return SameText(key, WithoutTrailingSeparator(SettingsKeyPathW));
  for (const wchar_t* machineKey : {ComClassKeyW, ComProgIdKeyW, UninstallEntryKeyW, MachineDefaultsKeyW})
    if (SameText(key, machineKey)) return true;
  return false;
}

bool TKeyPlace::FromText(const std::wstring& text, TKeyPlace& place) {
  place = TKeyPlace();
  if (text == L"HKLM") return true;
  const std::wstring prefix = L"HKU\\";
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  const std::wstring sid = text.substr(prefix.size());
  // "S-1-" and then numbers and dashes: the text form of a SID, nothing that leads elsewhere.
  if (sid.size() < 5 || sid.size() > 184 || sid.compare(0, 4, L"S-1-") != 0) return false;
  // After "S-1-", only digits and dashes may follow, and the size test demands at least one of
  // them. For example, "S-1-5-18" passes, while "S-1-5\x" and "S-1-" fail.
  for (std::size_t i = 4; i < sid.size(); ++i)
    if (!((sid[i] >= L'0' && sid[i] <= L'9') || sid[i] == L'-')) return false;
  place.userSid = sid;
  return true;
}
