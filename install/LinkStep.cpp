// LINK<TAB>path<TAB>aside<TAB>existed<TAB>rights: a shell link of the product's names, in the
// user's folders with the user's rights (the program group, the desktop, Quick Launch), or for
// all users in the machine's with the machine's.
#include "FilePlacement.h"
#include "SetupLog.h"
#include "Steps.h"

namespace {

const char Kind[] = "LINK";

// The placement moves aside a link already at the path, gives the journal its fields, and undoes
// or commits the move; the step adds the rights and the writing of the link.
class TLinkStep : public TInstallStep {
public:
  TLinkStep(const TFilePlacement& placement, TStepRights rights, TFileWriter save)
      : FPlacement(placement), FRights(rights), FSave(std::move(save)) {}
  TStepRights Rights() const override { return FRights; }
  bool MakeLine(TStepSystem& system, TJournalLine& line) override {
    // Prepared before its fields are put; the rights then follow as the fourth field, where
    // LinkStepOfLine reads them.
    FPlacement.Prepare(system);
    line = {Kind, {}};
    FPlacement.PutFields(line);
    line.fields.push_back(RightsText(FRights));
    return true;
  }
  bool Do(TStepSystem& system) override {
    // A step read back from the journal has no writer and cannot be done again.
    if (!FSave) return false;
    if (!FPlacement.MakeRoom(system)) {
      LogLine(L"Link not made: " + FPlacement.path + L" (the link there cannot be moved aside)");
      return false;
    }
    return FSave(FPlacement.path);
  }
  bool Undo(TStepSystem& system) override { return FPlacement.Undo(system); }
  void Commit(TStepSystem& system) override { FPlacement.Commit(system); }

private:
  TFilePlacement FPlacement;
  TStepRights FRights;
  TFileWriter FSave;
};

}  // namespace

std::unique_ptr<TInstallStep> MakeLinkStep(const std::wstring& path, TStepRights rights, TFileWriter save) {
  TFilePlacement placement;
  placement.path = path;
  return std::make_unique<TLinkStep>(placement, rights, std::move(save));
}

std::unique_ptr<TInstallStep> LinkStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  TFilePlacement placement;
  TStepRights rights = srUser;
  if (line.kind != Kind || line.fields.size() != 4 || !RightsOfText(line.fields[3], rights)) return nullptr;
  // With the rights dropped, TakeFields reads the three placement fields from index 0.
  const std::vector<std::wstring> fields(line.fields.begin(), line.fields.end() - 1);
  // The path must be one of the scope's link files.
  if (!placement.TakeFields(fields, 0) || !scope.IsLinkFile(placement.path)) return nullptr;
  // No writer: this step only undoes or commits.
  return std::make_unique<TLinkStep>(placement, rights, nullptr);
}
