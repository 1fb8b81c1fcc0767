#pragma once
// The shell's folder browser.
#ifdef _WIN32
#include <windows.h>

#include <string>

// Shows the folder dialog, starting at the desktop, owned by `owner` and titled `title`.
// True when the user chose a folder: then `displayName` and `path` receive its display
// name and file-system path (empty for an item without one). False on cancel, with both
// outputs untouched. The calling thread must have COM initialised apartment-threaded.
bool ShellBrowseForFolder(HWND owner, const std::string& title, std::string& displayName,
                          std::string& path);
#endif
