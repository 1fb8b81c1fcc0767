/*
 * Ends a setup run that was left behind. It reads the journal and rebuilds its steps, then acts
 * only after each check passes: the journal reads whole, its lines name only the product's own,
 * and the program folder, when one is named and exists, is on a local fixed disk and is taken as
 * trusted. A complete run has its commit finished. Any other run is undone. The journal is ended
 * only once one of these has wholly worked.
 */
#include "InstallRecovery.h"

#include "InstallJournal.h"
#include "ProgramFolder.h"
#include "SetupLog.h"
#include "StepLines.h"

TRecoveryOutcome EndInterruptedInstallation(TStepSystem& system, TStepRightsControl& rights,
                                            const TInstallingAccount& account) {
  if (!TInstallJournal::Left()) return roNothingLeft;
  TInstallJournal journal;
  std::vector<TJournalLine> lines;
  bool legacy = false;
  switch (journal.Resume(lines, legacy)) {
    case TInstallJournal::jrNothing:
      journal.End();
      return roNothingLeft;
    case TInstallJournal::jrDamaged:
      LogLine("The journal of an earlier installation cannot be read: it was left as it is");
      return roUntrusted;
    case TInstallJournal::jrRead:
      break;
  }
  TRebuiltJournal rebuilt;
  // Journals of the earlier format have their own rebuild. A false result from either one returns
  // before End, so the journal stays as it was.
  if (!(legacy ? RebuildLegacyJournal(lines, rebuilt) : RebuildJournal(lines, rebuilt))) {
    LogLine("The journal of an earlier installation names what is not the product's own: it was left as it is");
    return roUntrusted;
  }
  // Its program folder is held from here on, and only one that administrators alone can change
  // is worked in.
  TProgramFolder folder;
  if (!rebuilt.programFolder.empty() && !OnLocalFixedDisk(rebuilt.programFolder)) {
    LogLine(L"The program folder of an earlier installation is not on a local fixed disk: its journal was left as "
            L"it is");
    return roUntrusted;
  }
  const DWORD attributes = rebuilt.programFolder.empty() ? INVALID_FILE_ATTRIBUTES
                                                         : GetFileAttributesW(rebuilt.programFolder.c_str());
  // When no folder is named or the folder no longer exists, it is not taken and no trust check is
  // made.
  if (attributes != INVALID_FILE_ATTRIBUTES && folder.Take(rebuilt.programFolder, account) != fvTrusted) {
    LogLine(L"The program folder of an earlier installation can be changed by others: its journal was left as it is");
    return roUntrusted;
  }
  TStepRun run(system, journal, rights);
  run.Resume(rebuilt.steps.size(), rebuilt.undone);
  if (rebuilt.complete) {
    run.CommitAll(rebuilt.steps);
    journal.End();
    return roCompleted;
  }
  if (!run.UndoAll(rebuilt.steps)) return roNotYet;
  journal.End();
  // The folder is released first so that it is no longer held when its removal is tried.
  // RemoveFolderIfEmpty leaves it in place if anything remains in it.
  if (rebuilt.madeProgramFolder) {
    folder.Release();
    system.RemoveFolderIfEmpty(rebuilt.programFolder);
  }
  return roUndone;
}
