// KEY<TAB>place<TAB>path<TAB>snapshot[<TAB>path<TAB>snapshot...]: registry keys of the product
// about to change, each as it was (KeySnapshot.h). The machine's keys (the COM class and its
// ProgID, the Programs and Features entry) with the machine's rights, the user's settings with
// the user's.
#include "Steps.h"

namespace {

const char Kind[] = "KEY";

class TKeyStep : public TInstallStep {
public:
  TKeyStep(const TKeyPlace& place, std::vector<std::wstring> paths, std::vector<TKeySnapshot> snapshots,
           TKeyChange change)
      : FPlace(place), FPaths(std::move(paths)), FSnapshots(std::move(snapshots)), FChange(std::move(change)) {}
  TStepRights Rights() const override { return FPlace.IsMachine() ? srMachine : srUser; }
  bool MakeLine(TStepSystem& system, TJournalLine& line) override {
    line = {Kind, {FPlace.Text()}};
    FSnapshots.assign(FPaths.size(), TKeySnapshot());
    for (std::size_t i = 0; i < FPaths.size(); ++i) {
      if (!system.ReadKey(FPlace, FPaths[i], FSnapshots[i])) return false;
      line.fields.push_back(FPaths[i]);
      line.fields.push_back(HexOfBytes(EncodeKeySnapshot(FSnapshots[i])));
    }
    return true;
  }
  bool Do(TStepSystem&) override { return FChange && FChange(); }
  bool Undo(TStepSystem& system) override {
    bool whole = true;
    for (std::size_t i = FPaths.size(); i-- > 0;) whole = system.RestoreKey(FPlace, FPaths[i], FSnapshots[i]) && whole;
    return whole;
  }

private:
  TKeyPlace FPlace;
  std::vector<std::wstring> FPaths;
  std::vector<TKeySnapshot> FSnapshots;
  TKeyChange FChange;
};

}  // namespace

std::unique_ptr<TInstallStep> MakeKeyStep(const TKeyPlace& place, const std::vector<std::wstring>& paths,
                                          TKeyChange change) {
  return std::make_unique<TKeyStep>(place, paths, std::vector<TKeySnapshot>(), std::move(change));
}

std::unique_ptr<TInstallStep> KeyStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  TKeyPlace place;
  if (line.kind != Kind || line.fields.size() < 3 || line.fields.size() % 2 != 1 ||
      !TKeyPlace::FromText(line.fields[0], place))
    return nullptr;
  std::vector<std::wstring> paths;
  std::vector<TKeySnapshot> snapshots;
  for (std::size_t i = 1; i < line.fields.size(); i += 2) {
    std::vector<std::uint8_t> bytes;
    TKeySnapshot snapshot;
    if (!scope.IsProductKey(place, line.fields[i]) || !BytesOfHex(line.fields[i + 1], bytes) ||
        !DecodeKeySnapshot(bytes, snapshot))
      return nullptr;
    paths.push_back(line.fields[i]);
    snapshots.push_back(std::move(snapshot));
  }
  return std::make_unique<TKeyStep>(place, std::move(paths), std::move(snapshots), nullptr);
}
