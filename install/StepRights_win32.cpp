/*
 * Makes the calling thread act as the desktop user for user-rights steps, while machine-rights
 * steps keep the process's own rights.
 */
#include "StepRights.h"

bool TDesktopStepRights::Enter(TStepRights rights) {
  if (rights == srMachine) return true;
  if (!FUser || !FUser->Taken()) return false;
  FActing = std::make_unique<TActingAsUser>(*FUser);
  if (FActing->Acting()) return true;
  FActing.reset();
  return false;
}

void TDesktopStepRights::Leave(TStepRights rights) {
  if (rights == srUser) FActing.reset();
}
