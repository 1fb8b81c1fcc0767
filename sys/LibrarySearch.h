#pragma once
// For a program that may run with administrator rights, or from a downloads folder where a
// DLL named like a system one may lie in wait: the first thing it does. From then on
// libraries loaded by name come from the system folder only, not from the program's
// folder, the current folder or PATH. Used by the setup and the payload programs alike.
#include <windows.h>

inline void RestrictLibrarySearchToSystemFolder() {
  SetDllDirectoryW(L"");  // no current folder; older systems keep this narrowed order
  // Windows 7 with its loader update and later.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefaultDllDirectories) setDefaultDllDirectories(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}
