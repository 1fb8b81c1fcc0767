/*
 * Path helpers for Windows that work on the text alone, with no file system access. ComparablePath
 * gives a form in which equal paths compare equal, and SamePath and IsInsideFolder compare through
 * it. The other functions check a path's shape, or split and join it at its backslashes.
 */
#include "WidePath.h"

#include <cwctype>

// Example: "c:/Program Files/" becomes "C:\PROGRAM FILES", and "c:\" keeps its backslash as "C:\".
// A "\\?\" prefix is dropped, but "\\?\UNC\" is not, so it keeps the share form.
std::wstring ComparablePath(const std::wstring& path) {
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

namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && !b.empty() && ComparablePath(a) == ComparablePath(b);
}

// Only a path strictly inside counts, never the folder itself. The appended backslash keeps
// "C:\AppData\x" out of "C:\App", whose prefix becomes "C:\APP\".
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder) {
  if (path.empty() || folder.empty()) return false;
  std::wstring prefix = ComparablePath(folder);
  if (prefix.back() != L'\\') prefix += L'\\';
  const std::wstring key = ComparablePath(path);
  return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

// Accepts either slash, unlike IsFullPath, and checks none of the components.
bool IsAbsolutePath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool share = path.size() > 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
  return drive || share;
}

bool IsFullPath(const std::wstring& path) {
  std::size_t rest = 0, least = 1;
  if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
    if (path.size() == 3) return true;
    rest = 3;
  } else if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') {
    rest = 2;  // the server and the share are components like the others
    least = 2;
  } else {
    return false;
  }
  std::size_t components = 0;
  // Running until begin equals the size catches a trailing backslash as an empty component, so
  // "C:\a\" fails. "\\srv" has only one component and fails the two that a share needs.
  for (std::size_t begin = rest; begin <= path.size(); ++components) {
    std::size_t end = path.find(L'\\', begin);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring component = path.substr(begin, end - begin);
    if (component.empty() || component == L"." || component == L".." || component.back() == L'.' ||
        component.back() == L' ')
      return false;
    for (wchar_t c : component)
      if (c < 0x20 || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' ||
          c == L'|')
        return false;
    begin = end + 1;
  }
  return components >= least;
}

std::wstring ParentFolder(const std::wstring& path) {
  const std::wstring::size_type slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  if (slash == 2 && path.size() > 3 && path[1] == L':') return path.substr(0, 3);  // "C:\a" is in "C:\"
  return path.substr(0, slash);
}

std::wstring LastComponent(const std::wstring& path) {
  const std::wstring::size_type slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring JoinWidePath(const std::wstring& folder, const std::wstring& name) {
  // An empty folder yields the name alone, and "C:\" plus "x" gives "C:\x".
  if (folder.empty() || folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

// Unlike IsFullPath, this does not reject a trailing dot or space.
bool IsPlainFileName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name)
    if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
        c == L'>' || c == L'|')
      return false;
  return true;
}
