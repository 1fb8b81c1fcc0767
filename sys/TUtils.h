#pragma once
// The setup's system operations: class-level operations without state. Each group is
// implemented beside the part of the program it serves (see the file named in each group).

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

// Where CreateShellLink puts a link (folders come from the user's "Shell Folders" values).
enum TShellLinkLocation {
  slDesktop = 1,
  slSendTo = 2,
  slStartMenu = 3,
  slPrograms = 4,     // the program group under "Programs"
  slQuickLaunch = 5,
};

class TUtils {
public:
  TUtils() = delete;

  // --- password scrambling (config/PasswordScramble.cpp) ---
  static std::wstring ScramblePassword(const std::wstring& password, const std::wstring& key);
  static std::wstring UnscramblePassword(const std::wstring& scrambled, const std::wstring& key);

  // --- target folders and write probe (sys/Folders.cpp, sys/FileNames.cpp) ---
  static std::string UniqueFileName(const std::string& path);
#ifdef _WIN32
  static std::string GetProgramFilesFolder();
  static std::string GetSpecialFolder(int csidl);
  static std::wstring GetDefaultRecordFolder();
  static std::wstring GetDefaultOfflineRecordFolder();
  static bool CreateFolder(const std::string& path);
  static bool IsFolderWritable(const std::string& folder);

  // --- locale (lang/LocaleCode_win32.cpp) ---
  static std::string GetLocaleLanguageCode();

  // --- payload extraction (setup/Payload.cpp); raises ESetupError ---
  static void SaveResourceToFile(const std::string& resourceName, const std::string& filePath);

  // --- shell links (setup/ShellLinks.cpp); raise ESetupError when no link object ---
  static void CreateShellLink(const std::string& target, const std::string& description,
                              const std::string& arguments, const std::string& linkName,
                              int location);
  static void CreateProgramGroupShortcut(const std::string& linkName, const std::string& target);
  static void CreateDesktopShortcut(const std::string& target);
  static void CreateQuickLaunchShortcut(const std::string& target);

  // --- COM registration (setup/ComRegistration.cpp) ---
  static bool RegisterActiveX(const std::string& libraryPath);

  // --- environment checks (sys/Environment_win32.cpp) ---
  static bool IsRecorderRunning();
  static bool ShellOpen(const std::string& path);
  static std::wstring GetVersionText();

  // --- folder browse dialog (sys/BrowseFolder.cpp) ---
  static std::wstring BrowseFolder(HWND owner, const std::string& title);
#endif
};
