#include "SetupLock.h"

TSetupLockState TakeSetupLock(TSetupLockSystem& system) {
  const TSetupLockSystem::TNamespace space = system.MakeNamespace();
  if (space == TSetupLockSystem::nsFailed) return lkUnavailable;
  const bool inNamespace = space != TSetupLockSystem::nsUnavailable;
  switch (system.MakeLockObject(inNamespace)) {
    case TSetupLockSystem::obCreated:
      return lkHeld;
    case TSetupLockSystem::obFailed:
      return lkUnavailable;
    case TSetupLockSystem::obExisted:
      break;
  }
  // Only administrators can make an object in the namespace; under the global name anyone can,
  // so its owner tells a setup from a squatter.
  if (inNamespace) return lkAnotherSetup;
  return system.ExistingLockOwnedByAdministrators() ? lkAnotherSetup : lkUnavailable;
}
