/*
 * Gives the wizard the system's message box, folder dialog and Windows version check, each as a
 * virtual method that tests can override.
 */
#include "WizardEnvironment.h"

#include "TUtils.h"

bool IsVistaOrLater() {
  // GetVersionEx reports what the manifest declares; Vista and Windows 7 are declared.
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A failed query counts as older than Windows 6.
  if (!GetVersionExW(&version)) return false;
#pragma GCC diagnostic pop
  return version.dwMajorVersion >= 6;
}

int TWizardEnvironment::ShowMessageBox(HWND owner, const std::wstring& text,
                                       const std::wstring& caption, UINT type) {
  return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

std::wstring TWizardEnvironment::BrowseFolder(HWND owner, const std::string& title) {
  return TUtils::BrowseFolder(owner, title);
}

// The :: is needed: unqualified, the name finds this member, which would call itself.
bool TWizardEnvironment::IsVistaOrLater() { return ::IsVistaOrLater(); }
