#pragma once
// What a run of the setup left behind (killed, crashed, the power lost) is ended before
// anything else, by the next setup or by the uninstaller: undone, or its commit completed when
// its journal says it was complete. A journal that cannot be trusted (damaged, or naming what
// is not the product's own) is not acted on at all, and neither is one whose program folder
// others than administrators could change.
#ifdef _WIN32
#include "FolderTrust.h"
#include "StepRun.h"

enum TRecoveryOutcome {
  roNothingLeft,  // no journal
  roUndone,       // everything the run changed is as it was
  roCompleted,    // the run was complete: its commit is completed
  roNotYet,       // a step cannot be undone now (a file held): the journal stays for a later run
  roUntrusted,    // the journal cannot be trusted: nothing was changed, it stays
};

// `system` is the steps' (the uninstaller gives one that knows its own file), `rights` those
// of the user whose part the run had.
TRecoveryOutcome EndInterruptedInstallation(TStepSystem& system, TStepRightsControl& rights,
                                            const TInstallingAccount& account);
#endif
