#pragma once
// An installation without questions (/S, /VERYSILENT, /SILENT): the wizard, hidden, clicked
// straight through with what the command line preset and the defaults for the rest.
#include "CommandLine.h"
#include "MainForm.h"
#include "WizardEnvironment.h"

// Answers the wizard's questions without a window: every message goes to the log, and a
// question gets the answer that stops (Cancel), a notice OK. No folder is ever chosen.
class TSilentEnvironment : public TWizardEnvironment {
public:
  int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;
  std::wstring BrowseFolder(HWND owner, const std::string& title) override;
};

// Starts the installation on a created wizard. False, with the exit code, when it ends
// before the worker starts (a folder that cannot be used, the recorder running). The
// window then closes by itself once the installation has ended; with rmSilent it shows
// the progress page meanwhile.
bool StartSilentInstallation(TFormMain& form, TRunMode mode, int& exitCode);
