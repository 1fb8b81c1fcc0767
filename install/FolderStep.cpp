// FOLDER<TAB>path<TAB>existed<TAB>rights: a folder made where there was none (the program
// folder with the machine's rights, the program group with the user's). Only an empty folder
// goes again: whatever others put into it stays.
#include "SetupLog.h"
#include "Steps.h"

namespace {

const char Kind[] = "FOLDER";

class TFolderStep : public TInstallStep {
public:
  TFolderStep(const std::wstring& path, TStepRights rights, bool madeBefore, bool existed, bool mayBeLeftOut)
      : FPath(path), FRights(rights), FMadeBefore(madeBefore), FExisted(existed), FMayBeLeftOut(mayBeLeftOut) {}
  TStepRights Rights() const override { return FRights; }
  bool MakeLine(TStepSystem& system, TJournalLine& line) override {
    FExisted = !FMadeBefore && system.FolderExists(FPath);
    line = {Kind, {FPath, FExisted ? L"1" : L"0", RightsText(FRights)}};
    return true;
  }
  bool Do(TStepSystem& system) override {
    if (system.FolderExists(FPath) || system.MakeFolder(FPath)) return true;
    if (!FMayBeLeftOut) return false;
    LogLine(L"Folder not made, what goes into it is left out: " + FPath);
    return true;
  }
  bool Undo(TStepSystem& system) override {
    if (!FExisted) system.RemoveFolderIfEmpty(FPath);
    return true;
  }

private:
  std::wstring FPath;
  TStepRights FRights;
  bool FMadeBefore;
  bool FExisted;
  bool FMayBeLeftOut;
};

}  // namespace

std::unique_ptr<TInstallStep> MakeFolderStep(const std::wstring& path, TStepRights rights, bool madeBefore,
                                             bool mayBeLeftOut) {
  return std::make_unique<TFolderStep>(path, rights, madeBefore, false, mayBeLeftOut);
}

std::unique_ptr<TInstallStep> FolderStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  TStepRights rights = srMachine;
  if (line.kind != Kind || line.fields.size() != 3 || (line.fields[1] != L"0" && line.fields[1] != L"1") ||
      !RightsOfText(line.fields[2], rights) || !scope.IsProductFolder(line.fields[0]))
    return nullptr;
  return std::make_unique<TFolderStep>(line.fields[0], rights, false, line.fields[1] == L"1", false);
}
