#pragma once
// A journal read back: the steps its lines name, which of them a rollback has undone already,
// and whether the installation was complete. Rebuilt under the journal's rules (JournalScope.h):
// a line of a kind not known here, or one that names anything but the product's own, makes the
// journal untrusted, and then nothing of it is undone (a damaged journal harms nothing).
#include <string>
#include <vector>

#include "InstallStep.h"

// The first line of a journal: the format and the installation's program folder.
const char JournalHeaderKind[] = "SETUP";
const wchar_t JournalFormat[] = L"2";
// The line that says the installation is complete, and the one that says a step is undone
// (its number, from 0, among the journal's steps).
const char JournalCompleteKind[] = "DONE";
const char JournalUndoneKind[] = "UNDONE";

struct TRebuiltJournal {
  std::wstring programFolder;
  TStepList steps;
  std::vector<bool> undone;  // one per step
  bool complete = false;
  // The run made the program folder (it goes with the rollback once the journal has gone from it).
  bool madeProgramFolder = false;
};

// The journal of this version (JournalText.h's lines, the header first).
bool RebuildJournal(const std::vector<TJournalLine>& lines, TRebuiltJournal& journal);
// The journal of earlier versions (LegacySteps.cpp); its program folder is the one of its files.
bool RebuildLegacyJournal(const std::vector<TJournalLine>& lines, TRebuiltJournal& journal);
