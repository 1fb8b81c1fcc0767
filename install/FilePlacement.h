#pragma once
// A file put where another may be: the one there is moved aside in its own folder first (a
// rename, never a copy), under a name no other file has, so that a rollback puts it back byte
// for byte and a commit removes it. What the file and link steps share.
#include <string>

#include "InstallStep.h"

struct TFilePlacement {
  std::wstring path;   // where the new file goes
  std::wstring aside;  // where the one there goes first; empty when there was none
  bool existed = false;

  // Takes the state of `path` right before the change: whether a file is there and, if one
  // is, a free name beside it ("<name>.rzold", "<name>.rzold1", ...).
  void Prepare(TStepSystem& system);
  // The fields of a journal line: path, aside, existed ("1" or "0"); false for fields that
  // are no placement (an aside in another folder or of another name).
  void PutFields(TJournalLine& line) const;
  bool TakeFields(const std::vector<std::wstring>& fields, std::size_t first);

  // Moves the one there aside; then the new file may be made at `path`.
  bool MakeRoom(TStepSystem& system) const;
  // Whatever stands at `path` goes and the one that was there comes back.
  bool Undo(TStepSystem& system) const;
  // What was moved aside goes (at the next start of Windows while a program holds it).
  void Commit(TStepSystem& system) const;
};

// Whether `aside` is a name Prepare gives for `path`: the same folder, the same name and
// ".rzold" with an optional number.
bool IsAsideOf(const std::wstring& aside, const std::wstring& path);
