// Taking the one-setup-at-a-time lock: what each answer of the system makes of it. A name
// that someone who is no administrator made beforehand never counts as another setup and
// never as the lock held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupLock.h"

namespace {

class TScriptedLockSystem : public TSetupLockSystem {
public:
  TNamespace space = nsCreated;
  TObject object = obCreated;
  bool ownedByAdministrators = true;
  std::vector<std::string> calls;

  TNamespace MakeNamespace() override {
    calls.push_back("namespace");
    return space;
  }
  TObject MakeLockObject(bool inNamespace) override {
    calls.push_back(inNamespace ? "object in the namespace" : "object under the global name");
    return object;
  }
  bool ExistingLockOwnedByAdministrators() override {
    calls.push_back("owner");
    return ownedByAdministrators;
  }
};

TEST(SetupLock, EveryAnswerOfTheSystemGivesItsState) {
  using S = TSetupLockSystem;
  const struct {
    S::TNamespace space;
    S::TObject object;
    bool ownedByAdministrators;
    TSetupLockState state;
    std::vector<std::string> calls;
  } cases[] = {
      {S::nsCreated, S::obCreated, true, lkHeld, {"namespace", "object in the namespace"}},
      {S::nsOpened, S::obCreated, true, lkHeld, {"namespace", "object in the namespace"}},
      // Only administrators can make objects in the namespace: whoever holds it is a setup.
      {S::nsOpened, S::obExisted, false, lkAnotherSetup, {"namespace", "object in the namespace"}},
      {S::nsCreated, S::obFailed, true, lkUnavailable, {"namespace", "object in the namespace"}},
      // A namespace that cannot be made or opened is no reason to fall back to a name anyone can take.
      {S::nsFailed, S::obCreated, true, lkUnavailable, {"namespace"}},
      // Without namespaces (Windows XP): the global name, and its owner tells a setup from a squatter.
      {S::nsUnavailable, S::obCreated, true, lkHeld, {"namespace", "object under the global name"}},
      {S::nsUnavailable, S::obExisted, true, lkAnotherSetup, {"namespace", "object under the global name", "owner"}},
      {S::nsUnavailable, S::obExisted, false, lkUnavailable, {"namespace", "object under the global name", "owner"}},
      // A same-named object the setup may not open: no lock, never "no other setup".
      {S::nsUnavailable, S::obFailed, true, lkUnavailable, {"namespace", "object under the global name"}},
  };
  for (const auto& c : cases) {
    TScriptedLockSystem system;
    system.space = c.space;
    system.object = c.object;
    system.ownedByAdministrators = c.ownedByAdministrators;
    EXPECT_EQ(TakeSetupLock(system), c.state) << c.space << " " << c.object << " " << c.ownedByAdministrators;
    EXPECT_EQ(system.calls, c.calls);
  }
}

}  // namespace
