#pragma once
// The shell links the setup makes; each raises ESetupError when there is no link object.
#include <string>

// Where CreateShellLink puts a link (folders come from the user's "Shell Folders" values).
enum TShellLinkLocation {
  slDesktop = 1,
  slSendTo = 2,
  slStartMenu = 3,
  slPrograms = 4,     // the program group under "Programs"
  slQuickLaunch = 5,
};

class TInstallJournal;

// With a journal, a link file that is there is moved aside first, and the link and a program
// group folder made are journaled, so that a failed installation can undo them.
namespace TUtils {
void CreateShellLink(const std::string& target, const std::string& description,
                     const std::string& arguments, const std::string& linkName, int location,
                     TInstallJournal* journal = nullptr);
void CreateProgramGroupShortcut(const std::string& linkName, const std::string& target,
                                TInstallJournal* journal = nullptr);
void CreateDesktopShortcut(const std::string& target);
void CreateQuickLaunchShortcut(const std::string& target);
}  // namespace TUtils
