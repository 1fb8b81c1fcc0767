#pragma once
// A value of a user's "Shell Folders" key (the desktop, "Programs", "AppData" folders), for the
// setup and the uninstaller alike. The hive is the user's: HKEY_USERS\<SID> of the user whose
// part it is, or HKEY_CURRENT_USER.
#include <windows.h>

#include <string>

#include "ProductNames.h"

// The folder the value names (REG_SZ or REG_EXPAND_SZ, taken as stored); empty when the key
// or the value is missing or of another type.
inline std::wstring ReadShellFolderValue(HKEY hive, const wchar_t* valueName) {
  HKEY key = nullptr;
  if (!hive || RegOpenKeyExW(hive, ShellFoldersKeyW, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::wstring value;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &size) ==
        ERROR_SUCCESS)
      value = buffer.c_str();  // the stored text usually ends in its terminator
  }
  RegCloseKey(key);
  return value;
}
