#pragma once
// Where an open file or folder lies in the end, links and junctions on its way followed
// (GetFinalPathNameByHandleW, Windows Vista and later). Header only: the setup and the
// uninstaller share it.
#include <windows.h>

#include <string>

using TFinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// Null on Windows XP, which came before it.
inline TFinalPathFunction FinalPathFunction() {
  static const auto finalPath = reinterpret_cast<TFinalPathFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  return finalPath;
}

// "\\?\C:\..."; empty when the system cannot say.
inline std::wstring FinalPathOf(HANDLE handle) {
  const TFinalPathFunction finalPath = FinalPathFunction();
  if (!finalPath || handle == INVALID_HANDLE_VALUE) return {};
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = finalPath(handle, &path[0], static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = finalPath(handle, &path[0], static_cast<DWORD>(path.size()), 0);
  }
  path.resize(length < path.size() ? length : 0);
  return path;
}
