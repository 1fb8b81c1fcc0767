#include "UserAccount.h"

const wchar_t LocalSystemSid[] = L"S-1-5-18";

TInstallingUser ChooseInstallingUser(const TDesktopFacts& facts) {
  if (facts.processUserSid == LocalSystemSid) return iuNobody;
  if (facts.shellFound && !facts.shellUserSid.empty() && facts.shellUserSid != LocalSystemSid) return iuShellUser;
  return iuProcessUser;
}
