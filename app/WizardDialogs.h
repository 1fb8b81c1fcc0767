#pragma once
// What the wizard shows of the system's own: message boxes and the folder dialog. The program
// uses the real ones (TSystemDialogs); tests answer instead.

#include <windows.h>

#include <string>

class TWizardDialogs {
public:
  virtual ~TWizardDialogs() = default;
  // MessageBoxW; returns the button pressed (IDOK, IDCANCEL, IDRETRY, ...).
  virtual int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) = 0;
  // TUtils::BrowseFolder: the chosen folder, empty when the dialog was cancelled.
  virtual std::wstring BrowseFolder(HWND owner, const std::string& title) = 0;
};

class TSystemDialogs : public TWizardDialogs {
public:
  int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;
  std::wstring BrowseFolder(HWND owner, const std::string& title) override;
};
