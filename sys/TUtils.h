#pragma once
// The setup's operations without state, named TUtils::... everywhere. This header holds
// the system ones; config/, lang/ and setup/ declare theirs in their own headers
// (PasswordScramble.h, LocaleCode.h, Payload.h, ShellLinks.h, ComRegistration.h).

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace TUtils {
// Target folders and the write probe.
std::string UniqueFileName(const std::string& path);
#ifdef _WIN32
std::string GetProgramFilesFolder();
std::string GetSpecialFolder(int csidl);
std::wstring GetDefaultRecordFolder();
std::wstring GetDefaultOfflineRecordFolder();
// The same paths, nothing made (an installation for all users makes no folder in the
// installing account's documents).
std::wstring DefaultRecordFolderPath(bool offline);
bool CreateFolder(const std::string& path);
bool IsFolderWritable(const std::string& folder);

// The running system (the recorder's state: RunningRecorder.h).
bool ShellOpen(const std::string& path);
std::wstring GetVersionText();

// The folder browse dialog.
std::wstring BrowseFolder(HWND owner, const std::string& title);
#endif
}  // namespace TUtils
