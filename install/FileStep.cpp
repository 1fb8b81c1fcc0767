// FILE<TAB>path<TAB>aside<TAB>existed: a file of the program folder (a payload file, the record
// of the installation), with the machine's rights.
#include "FilePlacement.h"
#include "SetupLog.h"
#include "Steps.h"

namespace {

const char Kind[] = "FILE";

class TFileStep : public TInstallStep {
public:
  TFileStep(const TFilePlacement& placement, TFileWriter write) : FPlacement(placement), FWrite(std::move(write)) {}
  TStepRights Rights() const override { return srMachine; }
  bool MakeLine(TStepSystem& system, TJournalLine& line) override {
    FPlacement.Prepare(system);
    line = {Kind, {}};
    FPlacement.PutFields(line);
    return true;
  }
  bool Do(TStepSystem& system) override {
    if (!FWrite) return false;
    if (!FPlacement.MakeRoom(system)) {
      LogLine(L"File not written: " + FPlacement.path + L" (the file there cannot be moved aside: a program holds it)");
      return false;
    }
    return FWrite(FPlacement.path);
  }
  bool Undo(TStepSystem& system) override { return FPlacement.Undo(system); }
  void Commit(TStepSystem& system) override { FPlacement.Commit(system); }

private:
  TFilePlacement FPlacement;
  TFileWriter FWrite;
};

}  // namespace

std::unique_ptr<TInstallStep> MakeFileStep(const std::wstring& path, TFileWriter write) {
  TFilePlacement placement;
  placement.path = path;
  return std::make_unique<TFileStep>(placement, std::move(write));
}

std::unique_ptr<TInstallStep> FileStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  TFilePlacement placement;
  if (line.kind != Kind || !placement.TakeFields(line.fields, 0) || !scope.IsProgramFile(placement.path))
    return nullptr;
  return std::make_unique<TFileStep>(placement, nullptr);
}
