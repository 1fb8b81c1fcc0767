#pragma once
// What the wizard asks of its surroundings that a test must be able to answer: the
// message boxes, the folder dialog and the Windows version. The program uses the real
// ones (TWizardEnvironment itself); tests derive and answer instead.

#include <windows.h>

#include <string>

// True when the Windows major version is 6 (Vista, Windows 7) or higher.
bool IsVistaOrLater();

class TWizardEnvironment {
public:
  virtual ~TWizardEnvironment() = default;
  // MessageBoxW; returns the button pressed (IDOK, IDCANCEL, IDRETRY, ...).
  virtual int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                             UINT type);
  // TUtils::BrowseFolder: the chosen folder, empty when the dialog was cancelled.
  virtual std::wstring BrowseFolder(HWND owner, const std::string& title);
  virtual bool IsVistaOrLater();
};
