// PENDING<TAB>program folder<TAB>forgotten: the deletions an uninstaller queued for the next
// start of Windows in the program folder (PendingFileRenameOperations), forgotten before the
// installation writes there, or the restart would take the new files. Only those are in the
// journal: a rollback queues them again into the value as it is then (PendingRemovals.h).
#include "PendingRemovals.h"
#include "Steps.h"
#include "WidePath.h"

namespace {

const char Kind[] = "PENDING";

class TPendingRemovalsStep : public TInstallStep {
public:
  TPendingRemovalsStep(const std::wstring& folder, const TPendingOperations& forgotten)
      : FFolder(folder), FForgotten(forgotten) {}
  TStepRights Rights() const override { return srMachine; }
  bool MakeLine(TStepSystem& system, TJournalLine& line) override {
    std::wstring value;
    if (!system.ReadPendingOperations(value)) return false;
    FForgotten = RemovalsIn(ParsePendingOperations(value), FFolder);
    line = {Kind, {FFolder, FormatPendingOperations(FForgotten)}};
    return true;
  }
  bool Do(TStepSystem& system) override {
    if (FForgotten.empty()) return true;
    std::wstring value;
    return system.ReadPendingOperations(value) &&
           system.WritePendingOperations(FormatPendingOperations(WithoutOperations(ParsePendingOperations(value), FForgotten)));
  }
  bool Undo(TStepSystem& system) override {
    if (FForgotten.empty()) return true;
    std::wstring value;
    if (!system.ReadPendingOperations(value)) return false;
    const TPendingOperations now = ParsePendingOperations(value);
    const TPendingOperations merged = WithRemovalsBack(now, FForgotten, [&system](const std::wstring& path) {
      return system.FileExists(path) || system.FolderExists(path);
    });
    return merged == now || system.WritePendingOperations(FormatPendingOperations(merged));
  }

private:
  std::wstring FFolder;
  TPendingOperations FForgotten;
};

}  // namespace

std::unique_ptr<TInstallStep> MakePendingRemovalsStep(const std::wstring& programFolder) {
  return std::make_unique<TPendingRemovalsStep>(programFolder, TPendingOperations());
}

std::unique_ptr<TInstallStep> PendingRemovalsStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  if (line.kind != Kind || line.fields.size() != 2 || !SamePath(line.fields[0], scope.programFolder)) return nullptr;
  const TPendingOperations forgotten = ParsePendingOperations(line.fields[1]);
  // Only deletions in the program folder are ever forgotten.
  if (RemovalsIn(forgotten, scope.programFolder) != forgotten) return nullptr;
  return std::make_unique<TPendingRemovalsStep>(line.fields[0], forgotten);
}
