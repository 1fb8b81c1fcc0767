#pragma once
// The setup's exit codes, in every mode: the codes deployment tools know from Windows
// Installer and Inno Setup.
enum TExitCode : int {
  ecInstalled = 0,
  ecFailedToStart = 1,            // the wizard's window could not be made (Inno Setup: 1)
  ecRecorderRunning = 7,          // silent run: the recorder runs, nothing installed (Inno Setup: 7)
  ecBadCommandLine = 87,          // ERROR_INVALID_PARAMETER
  ecCancelled = 1602,             // ERROR_INSTALL_USEREXIT: left before installing
  ecInstallFailed = 1603,         // ERROR_INSTALL_FAILURE
  ecAnotherSetupRunning = 1618,   // ERROR_INSTALL_ALREADY_RUNNING
  ecLaterVersionInstalled = 1638, // ERROR_PRODUCT_VERSION: a later version is installed
};
