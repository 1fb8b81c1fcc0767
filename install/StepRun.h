#pragma once
// Runs a list of steps as one transaction: each step's line is written through to the journal
// before its change is made; a failure anywhere undoes every step begun, the last first, each
// undone step leaving the journal at once (a rollback cut short and run again never undoes one
// twice); a complete run says so in the journal before anything is committed. A run's steps
// act with the rights each needs (TStepRightsControl). Plain C++: the journal and the system are
// interfaces, the Windows sides in InstallJournal.h and StepSystem.h.
#include <cstddef>
#include <functional>
#include <vector>

#include "InstallStep.h"

// Where the journal's lines go.
class TJournalWriter {
public:
  virtual ~TJournalWriter() = default;
  // The line is on the disk when it returns true.
  virtual bool Append(const TJournalLine& line) = 0;
};

// Gives the calling thread the rights a step needs, and takes them back.
class TStepRightsControl {
public:
  virtual ~TStepRightsControl() = default;
  // False when the thread cannot act with them (the step is then not done, or not undone).
  virtual bool Enter(TStepRights rights) = 0;
  virtual void Leave(TStepRights rights) = 0;
};

class TStepRun {
public:
  TStepRun(TStepSystem& system, TJournalWriter& journal, TStepRightsControl& rights)
      : FSystem(system), FJournal(journal), FRights(rights) {}

  // Does the steps in their order until one fails; `stepDone` hears of each step done (its
  // number from 0). True when every step is done. On false, UndoAll puts back what was done.
  bool DoAll(TStepList& steps, const std::function<void(std::size_t)>& stepDone = {});
  // Undoes the steps begun that are not undone yet, the last first; true when every one is as
  // it was. A step that cannot be undone now stays in the journal for a later run.
  bool UndoAll(TStepList& steps);
  // Says in the journal that the installation is complete, then commits every step. False,
  // and nothing committed, when that cannot be written: the caller rolls back instead.
  bool Complete(TStepList& steps);
  // Commits the steps of a journal that says it was complete (a run that ended while it
  // committed is completed, never undone: its originals may be gone).
  void CommitAll(TStepList& steps);

  // A journal read back: every step was begun; those undone already stay so.
  void Resume(std::size_t begun, const std::vector<bool>& undone);

private:
  bool WithRights(TInstallStep& step, const std::function<bool()>& action);

  TStepSystem& FSystem;
  TJournalWriter& FJournal;
  TStepRightsControl& FRights;
  std::size_t FBegun = 0;
  std::vector<bool> FUndone;
};
