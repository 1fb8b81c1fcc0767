/*
 * Lets a file placement undo itself. Prepare picks the aside name, and PutFields and TakeFields
 * carry that state through a journal line. MakeRoom, Undo and Commit then act on the state in the
 * order of a step's life.
 */
#include "FilePlacement.h"

#include "WidePath.h"

namespace {
const wchar_t AsideSuffix[] = L".rzold";
const int MaxAsideNumber = 100;
}  // namespace

void TFilePlacement::Prepare(TStepSystem& system) {
  existed = system.FileExists(path);
  aside.clear();
  if (!existed) return;
  aside = path + AsideSuffix;
  // Tries path.rzold, then path.rzold1 up to path.rzold99; IsAsideOf accepts exactly these names
  // by allowing at most two digits.
  for (int n = 1; system.FileExists(aside) && n < MaxAsideNumber; ++n)
    aside = path + AsideSuffix + DecimalText(static_cast<std::size_t>(n));
}

void TFilePlacement::PutFields(TJournalLine& line) const {
  line.fields.push_back(path);
  line.fields.push_back(aside);
  line.fields.push_back(existed ? L"1" : L"0");
}

bool TFilePlacement::TakeFields(const std::vector<std::wstring>& fields, std::size_t first) {
  if (fields.size() != first + 3 || (fields[first + 2] != L"0" && fields[first + 2] != L"1")) return false;
  path = fields[first];
  aside = fields[first + 1];
  existed = fields[first + 2] == L"1";
  // A placement over an existing file must name an aside of its own path; one over nothing must
  // have none.
  return existed ? IsAsideOf(aside, path) : aside.empty();
}

bool TFilePlacement::MakeRoom(TStepSystem& system) const {
  return !existed || system.RenameFile(path, aside);
}

bool TFilePlacement::Undo(TStepSystem& system) const {
  // The move aside is the first thing a step does: no file aside means the one there was
  // never moved, and it is the one that was there.
  if (existed && !system.FileExists(aside)) return true;
  if (!system.RemoveFile(path)) return false;
  // With nothing there before, removing the new file is the whole undo.
  return !existed || system.RenameFile(aside, path);
}

void TFilePlacement::Commit(TStepSystem& system) const {
  if (existed) system.RemoveFileLater(aside);
}

bool IsAsideOf(const std::wstring& aside, const std::wstring& path) {
  const std::wstring prefix = path + AsideSuffix;
  if (aside.size() < prefix.size() || !SamePath(aside.substr(0, prefix.size()), prefix)) return false;
  const std::wstring number = aside.substr(prefix.size());
  if (number.size() > 2) return false;
  for (wchar_t c : number)
    if (c < L'0' || c > L'9') return false;
  return true;
}
