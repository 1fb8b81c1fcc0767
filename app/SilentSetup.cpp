#include "SilentSetup.h"

#include "ExitCodes.h"
#include "SetupLog.h"
#include "TUtils.h"

int TSilentEnvironment::ShowMessageBox(HWND, const std::wstring& text, const std::wstring&, UINT type) {
  LogLine(L"Message: " + text);
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    default:
      return IDOK;
  }
}

std::wstring TSilentEnvironment::BrowseFolder(HWND, const std::string&) { return {}; }

bool StartSilentInstallation(TFormMain& form, TRunMode mode, int& exitCode) {
  form.btnNextClick();  // welcome -> folders
  form.btnNextClick();  // the folder checks -> audio format
  if (form.PageState() != 2) {
    LogLine("The folders cannot be used: nothing was installed");
    exitCode = ecInstallFailed;
    return false;
  }
  // A silent run does not wait for the recorder to end.
  if (TUtils::IsRecorderRunning()) {
    LogLine("The recorder is running: nothing was installed");
    exitCode = ecRecorderRunning;
    return false;
  }
  form.onSetupStarted = [&form, mode] {
    if (mode == rmSilent) form.Show();
  };
  form.onSetupEnded = [&form](bool succeeded) {
    form.cbAutorun.SetChecked(false);  // the recorder is never started
    if (succeeded)
      form.btnNextClick();  // Finish: the shortcuts that are ticked, then the window closes
    else
      form.Close();  // no shortcuts to an installation that failed
  };
  form.btnNextClick();  // Install
  if (!form.InstallationStarted()) {  // the recorder started meanwhile
    LogLine("The recorder is running: nothing was installed");
    exitCode = ecRecorderRunning;
    return false;
  }
  return true;
}
