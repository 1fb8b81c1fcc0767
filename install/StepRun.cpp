/*
 * Carries out TStepRun's transaction through WithRights. FBegun counts the steps whose line
 * reached the journal, and FUndone records which of them are undone, so that a resumed run knows
 * where to start.
 */
#include "StepRun.h"

#include "StepLines.h"

// Leave runs even when the action throws, which counts as a failure; when Enter fails, the action
// is not run at all.
bool TStepRun::WithRights(TInstallStep& step, const std::function<bool()>& action) {
  if (!FRights.Enter(step.Rights())) return false;
  bool result = false;
  try {
    result = action();
  } catch (...) {
    result = false;
  }
  FRights.Leave(step.Rights());
  return result;
}

bool TStepRun::DoAll(TStepList& steps, const std::function<void(std::size_t)>& stepDone) {
  for (std::size_t i = FBegun; i < steps.size(); ++i) {
    TInstallStep& step = *steps[i];
    TJournalLine line;
    if (!WithRights(step, [&] { return step.MakeLine(FSystem, line); }) || !FJournal.Append(line)) return false;
    // From here the step counts as begun: a rollback undoes it, whatever its Do made of it.
    FBegun = i + 1;
    FUndone.resize(FBegun, false);
    if (!WithRights(step, [&] { return step.Do(FSystem); })) return false;
    if (stepDone) stepDone(i);
  }
  return true;
}

bool TStepRun::UndoAll(TStepList& steps) {
  bool whole = true;
  FUndone.resize(FBegun, false);
  // Starts at the last begun step, capped at the list's size, and counts down to 0. A step counts
  // as undone only once its UNDONE line is written, with the number that RebuildJournal reads
  // back.
  for (std::size_t i = FBegun < steps.size() ? FBegun : steps.size(); i-- > 0;) {
    if (FUndone[i]) continue;
    TInstallStep& step = *steps[i];
    const bool undone = WithRights(step, [&] { return step.Undo(FSystem); }) &&
                        FJournal.Append({JournalUndoneKind, {DecimalText(i)}});
    FUndone[i] = undone;
    whole = undone && whole;
  }
  return whole;
}

bool TStepRun::Complete(TStepList& steps) {
  if (!FJournal.Append({JournalCompleteKind, {}})) return false;
  CommitAll(steps);
  return true;
}

void TStepRun::CommitAll(TStepList& steps) {
  // The outcome of Commit and a refused Enter are both ignored, and only begun steps are
  // committed.
  for (std::size_t i = 0; i < steps.size() && i < FBegun; ++i) {
    TInstallStep& step = *steps[i];
    WithRights(step, [&] {
      step.Commit(FSystem);
      return true;
    });
  }
}

void TStepRun::Resume(std::size_t begun, const std::vector<bool>& undone) {
  FBegun = begun;
  FUndone = undone;
  FUndone.resize(FBegun, false);
}
