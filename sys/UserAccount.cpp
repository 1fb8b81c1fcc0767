/*
 * Picks whose per-user part is installed from the desktop facts alone; the first test that matches
 * decides.
 */
#include "UserAccount.h"

const wchar_t LocalSystemSid[] = L"S-1-5-18";

TInstallingUser ChooseInstallingUser(const TDesktopFacts& facts) {
  if (facts.processUserSid == LocalSystemSid) return iuNobody;
  if (facts.shellFound && !facts.shellUserSid.empty() && facts.shellUserSid != LocalSystemSid) return iuShellUser;
  // The process's own token is used here, because it is either not a full token or its twin is no
  // less an administrator.
  if (facts.processElevation != teFull || facts.twinIsAdministrator) return iuProcessUser;
  return facts.twinUsable ? iuUnelevatedTwin : iuLeftOut;
}
