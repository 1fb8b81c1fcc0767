// KEY<TAB>place<TAB>path<TAB>snapshot[<TAB>path<TAB>snapshot...]: registry keys of the product
// about to change, each as it was (KeySnapshot.h; "-" for one that could not be read and stays
// as it is). The machine's keys (the COM class and its
// ProgID, the Programs and Features entry) with the machine's rights, the user's settings with
// the user's.
#include "Steps.h"

namespace {

const char Kind[] = "KEY";
const wchar_t Unread[] = L"-";

// Holds, for each path, the key as read when the journal line was made and whether it could be
// read; Do runs the change, Undo writes the read keys back.
class TKeyStep : public TInstallStep {
public:
  TKeyStep(const TKeyPlace& place, std::vector<std::wstring> paths, std::vector<TKeySnapshot> snapshots,
           std::vector<bool> read, TKeyChange change, bool unreadableStays)
      : FPlace(place), FPaths(std::move(paths)), FSnapshots(std::move(snapshots)), FRead(std::move(read)),
        FChange(std::move(change)), FUnreadableStays(unreadableStays) {}
  TStepRights Rights() const override { return FPlace.IsMachine() ? srMachine : srUser; }
  // Reads every key afresh, replacing any snapshots given to the constructor. With two paths, the
  // second unreadable and unreadableStays set, the fields are place, path 1, its hex, path 2, "-".
  // Without unreadableStays, the first unreadable key ends it with false.
  bool MakeLine(TStepSystem& system, TJournalLine& line) override {
    line = {Kind, {FPlace.Text()}};
    FSnapshots.assign(FPaths.size(), TKeySnapshot());
    FRead.assign(FPaths.size(), true);
    for (std::size_t i = 0; i < FPaths.size(); ++i) {
      FRead[i] = system.ReadKey(FPlace, FPaths[i], FSnapshots[i]);
      if (!FRead[i] && !FUnreadableStays) return false;
      line.fields.push_back(FPaths[i]);
      line.fields.push_back(FRead[i] ? HexOfBytes(EncodeKeySnapshot(FSnapshots[i])) : Unread);
    }
    return true;
  }
  // A step read back from the journal has no change, so it cannot be done again.
  bool Do(TStepSystem&) override { return FChange && FChange(); }
  bool Undo(TStepSystem& system) override {
    bool whole = true;
    // Last path first. The restore stands before the && so every read key is tried even after one
    // fails; a key that was not read is left as it is.
    for (std::size_t i = FPaths.size(); i-- > 0;)
      if (FRead[i]) whole = system.RestoreKey(FPlace, FPaths[i], FSnapshots[i]) && whole;
    return whole;
  }

private:
  TKeyPlace FPlace;
  std::vector<std::wstring> FPaths;
  std::vector<TKeySnapshot> FSnapshots;
  std::vector<bool> FRead;
  TKeyChange FChange;
  bool FUnreadableStays;
};

}  // namespace

std::unique_ptr<TInstallStep> MakeKeyStep(const TKeyPlace& place, const std::vector<std::wstring>& paths,
                                          TKeyChange change, bool unreadableStays) {
  return std::make_unique<TKeyStep>(place, paths, std::vector<TKeySnapshot>(), std::vector<bool>(), std::move(change),
                                    unreadableStays);
}

std::unique_ptr<TInstallStep> KeyStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  TKeyPlace place;
  // A place plus whole pairs: 3 or 5 fields pass, 4 does not.
  if (line.kind != Kind || line.fields.size() < 3 || line.fields.size() % 2 != 1 ||
      !TKeyPlace::FromText(line.fields[0], place))
    return nullptr;
  std::vector<std::wstring> paths;
  std::vector<TKeySnapshot> snapshots;
  std::vector<bool> read;
  for (std::size_t i = 1; i < line.fields.size(); i += 2) {
    std::vector<std::uint8_t> bytes;
    TKeySnapshot snapshot;
    const bool unread = line.fields[i + 1] == Unread;
    // One path outside the product's keys, or one snapshot that does not decode, rejects the whole
    // line.
    if (!scope.IsProductKey(place, line.fields[i]) ||
        (!unread && (!BytesOfHex(line.fields[i + 1], bytes) || !DecodeKeySnapshot(bytes, snapshot))))
      return nullptr;
    paths.push_back(line.fields[i]);
    snapshots.push_back(std::move(snapshot));
    read.push_back(!unread);
  }
  return std::make_unique<TKeyStep>(place, std::move(paths), std::move(snapshots), std::move(read), nullptr, false);
}
