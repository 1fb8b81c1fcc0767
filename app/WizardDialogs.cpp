/*
 * Passes the wizard's message boxes and folder dialog to MessageBoxW and TUtils::BrowseFolder
 * unchanged.
 */
#include "WizardDialogs.h"

#include "TUtils.h"

int TSystemDialogs::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

std::wstring TSystemDialogs::BrowseFolder(HWND owner, const std::string& title) {
  return TUtils::BrowseFolder(owner, title);
}
