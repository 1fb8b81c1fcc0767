/*
 * Picks the scope by precedence: LocalSystem means all users, an installation already there keeps
 * its scope, and otherwise /ALLUSERS decides.
 */
#include "InstallScope.h"

TInstallScope ChooseInstallScope(const TScopeFacts& facts, std::string& why) {
  if (facts.localSystem) {
    why = "for all users: the setup runs as LocalSystem, which has no user to install for";
    return isAllUsers;
  }
  if (facts.installed) {
    // True when the switch disagrees with the installed scope, for example a user installation
    // plus /ALLUSERS; only then does the log say the switch was set aside.
    const bool kept = (facts.installedScope == isAllUsers) != facts.allUsersSwitch;
    why = std::string(facts.installedScope == isAllUsers ? "for all users" : "for the user") +
          (kept ? ": as the installation already there, whatever /ALLUSERS says" : ": as the installation already there");
    return facts.installedScope;
  }
  why = facts.allUsersSwitch ? "for all users: /ALLUSERS" : "for the user at the desktop";
  return facts.allUsersSwitch ? isAllUsers : isUser;
}
