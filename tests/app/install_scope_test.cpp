// For whom an installation is: the switch, LocalSystem, and the kind of an installation there.
#include <gtest/gtest.h>

#include "InstallScope.h"

namespace {

// Each row's facts read, by its description, as the /ALLUSERS switch, running as LocalSystem, an
// installation already there and that installation's scope. An existing installation keeps its own
// scope whatever the switch says. LocalSystem chooses all users even over an installation for the
// user.
TEST(InstallScope, TheSwitchLocalSystemAndTheInstallationThere) {
  const struct {
    const char* what;
    TScopeFacts facts;
    TInstallScope scope;
    const char* why;
  } cases[] = {
      {"no switch, nothing installed", {false, false, false, isUser}, isUser, "for the user at the desktop"},
      {"/ALLUSERS", {true, false, false, isUser}, isAllUsers, "for all users: /ALLUSERS"},
      {"LocalSystem", {false, true, false, isUser}, isAllUsers, "LocalSystem"},
      {"LocalSystem over an installation for the user", {false, true, true, isUser}, isAllUsers, "LocalSystem"},
      {"an upgrade of one for all users without the switch", {false, false, true, isAllUsers}, isAllUsers,
       "as the installation already there, whatever /ALLUSERS says"},
      {"an upgrade of one for the user with the switch", {true, false, true, isUser}, isUser,
       "as the installation already there, whatever /ALLUSERS says"},
      {"an upgrade of one for all users with the switch", {true, false, true, isAllUsers}, isAllUsers,
       "for all users: as the installation already there"},
      {"an upgrade of one for the user", {false, false, true, isUser}, isUser, "for the user: as the installation"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(ChooseInstallScope(c.facts, why), c.scope) << c.what;
    // The reason only has to contain the row's fragment, so one fragment such as "LocalSystem"
    // covers a longer explanation, and a failure prints the whole reason.
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

}  // namespace
