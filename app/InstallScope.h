#pragma once
// For whom an installation is (install/InstallRecord.h, TInstallScope): for the user at the
// desktop, as without switches; for all users with /ALLUSERS, and always as LocalSystem, where
// there is no user to install for (a deployment by Intune, Configuration Manager or a Group
// Policy startup script). An installation already there keeps its kind, as Inno Setup and
// Windows Installer keep theirs: an upgrade installs for whom the earlier one did.
#include <string>

#include "InstallRecord.h"

struct TScopeFacts {
  bool allUsersSwitch = false;  // /ALLUSERS
  bool localSystem = false;     // the setup runs as LocalSystem
  bool installed = false;       // an installation is there
  TInstallScope installedScope = isUser;
};

// The scope, and why (for the log).
TInstallScope ChooseInstallScope(const TScopeFacts& facts, std::string& why);
