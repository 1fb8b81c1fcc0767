#pragma once
// An installation without a window (/S, /VERYSILENT): the installation session with the
// unattended answer of each question, the engine on this thread, the log and the exit code.
// Nothing is shown, nothing is asked: a deployment's session may have no desktop.
#include "CommandLine.h"
#include "InstallRecord.h"
#include "UserAccount.h"
#include "WindowsVersion.h"

// The exit code (ExitCodes.h). The settings object exists.
int RunUnattended(const TSetupOptions& options, const TWindowsVersion& windows, const TUserAccount& user,
                  TInstallScope scope = isUser);
