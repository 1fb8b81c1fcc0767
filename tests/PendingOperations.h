#pragma once
// What Windows is to carry out at its next start (PendingFileRenameOperations under HKLM
// "System\CurrentControlSet\Control\Session Manager"), read whole: the one reader of the
// tests. The value is pairs of strings, source and destination; an empty destination deletes
// the source (as "\??\C:\..."), and the value ends with one more empty string.
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

struct TPendingOperation {
  std::wstring source;
  std::wstring destination;  // empty: the source is deleted
};

inline std::vector<TPendingOperation> PendingOperationsAtNextStart() {
  std::vector<TPendingOperation> operations;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return operations;
  DWORD size = 0, type = 0;
  std::vector<wchar_t> data;
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    data.resize(size / sizeof(wchar_t));
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
      data.clear();
    data.resize(size / sizeof(wchar_t));
  }
  RegCloseKey(key);
  // Every string of the value, up to its closing empty one.
  std::vector<std::wstring> strings(1);
  for (wchar_t c : data) {
    if (c == L'\0')
      strings.emplace_back();
    else
      strings.back() += c;
  }
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (strings[i].empty()) break;  // the value's end
    operations.push_back({strings[i], strings[i + 1]});
  }
  return operations;
}

// Whether the file or folder at `path` ("C:\...") is to be deleted at the next start, in any
// letter case.
inline bool DeletedAtNextStart(const std::wstring& path) {
  for (const TPendingOperation& operation : PendingOperationsAtNextStart())
    if (operation.destination.empty() && CompareStringOrdinal(operation.source.c_str(), -1, (L"\\??\\" + path).c_str(),
                                                              -1, TRUE) == CSTR_EQUAL)
      return true;
  return false;
}
#endif
