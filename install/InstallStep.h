#pragma once
// One change of an installation, as Chromium's installer has its work items: the line the
// journal holds for it (written through before the change is made), how to make the change
// (Do), how to put back what was there (Undo: also after its own Do failed or was cut short,
// and in a later run that has only its line), what is left to do once the whole installation
// is in place (Commit: what was moved aside goes), and whose rights it needs: the machine's
// (the program folder, the COM class, the Programs and Features entry, the deletions queued for
// the next start of Windows) or the user's (the program group and the user's links, the
// recorder's settings). An installation is a list of steps built before anything changes
// (StepRun.h runs it).
//
// A new kind of change is one new step: a file of its own here with its line, its Do and its
// Undo, its line kind in the table of StepLines.cpp, which rebuilds steps from a journal. Steps
// are plain C++; what they ask of the system goes through TStepSystem, whose Windows side works
// through handles that follow no link.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JournalText.h"
#include "KeySnapshot.h"

enum TStepRights : std::uint8_t {
  srMachine,  // the administrator's: what every user of the machine relies on
  srUser,     // the user's at the desktop: what is in that user's folders and settings
};

// The rights as a journal line names them: "machine" or "user".
inline const wchar_t* RightsText(TStepRights rights) { return rights == srMachine ? L"machine" : L"user"; }
inline bool RightsOfText(const std::wstring& text, TStepRights& rights) {
  if (text != L"machine" && text != L"user") return false;
  rights = text == L"machine" ? srMachine : srUser;
  return true;
}

// Where a registry key lives: the machine's keys (HKEY_LOCAL_MACHINE) or a user's
// (HKEY_USERS\<the user's SID>).
struct TKeyPlace {
  std::wstring userSid;  // empty: HKEY_LOCAL_MACHINE
  bool IsMachine() const { return userSid.empty(); }
  // "HKLM", or "HKU\<SID>", as the journal writes it.
  std::wstring Text() const { return IsMachine() ? L"HKLM" : L"HKU\\" + userSid; }
  // The place a journal names; false for any other text.
  static bool FromText(const std::wstring& text, TKeyPlace& place);
};

// What steps ask of the system. Paths are full. Every file operation opens the file without
// following a link or junction and acts only when the file lies where its path says, in the
// folder its path names.
class TStepSystem {
public:
  virtual ~TStepSystem() = default;

  virtual bool FileExists(const std::wstring& path) = 0;
  // True when there is no such file afterwards.
  virtual bool RemoveFile(const std::wstring& path) = 0;
  // Removes a file now, or when a program holds it, at the next start of Windows.
  virtual void RemoveFileLater(const std::wstring& path) = 0;
  // Renames a file inside its folder; fails when `to` exists.
  virtual bool RenameFile(const std::wstring& from, const std::wstring& to) = 0;
  virtual bool FolderExists(const std::wstring& path) = 0;
  virtual bool MakeFolder(const std::wstring& path) = 0;
  // Only an empty folder goes: whatever others put there stays.
  virtual void RemoveFolderIfEmpty(const std::wstring& path) = 0;

  virtual bool ReadKey(const TKeyPlace& place, const std::wstring& path, TKeySnapshot& snapshot) = 0;
  // The key as the snapshot has it: the key there now goes, the snapshot's is written.
  virtual bool RestoreKey(const TKeyPlace& place, const std::wstring& path, const TKeySnapshot& snapshot) = 0;

  // The files Windows renames or deletes at its next start (PendingFileRenameOperations), as
  // the value's text; empty when there is none.
  virtual bool ReadPendingOperations(std::wstring& multiString) = 0;
  virtual bool WritePendingOperations(const std::wstring& multiString) = 0;
};

class TInstallStep {
public:
  virtual ~TInstallStep() = default;
  virtual TStepRights Rights() const = 0;
  // The step's line, made right before its change (a key's snapshot is taken here, with the
  // step's rights). False when it cannot be made: the change is then not made either.
  virtual bool MakeLine(TStepSystem& system, TJournalLine& line) = 0;
  // Makes the change; false when it is not (wholly) made.
  virtual bool Do(TStepSystem& system) = 0;
  // Puts back what was there; true when it is as it was.
  virtual bool Undo(TStepSystem& system) = 0;
  // The installation is complete.
  virtual void Commit(TStepSystem&) {}
};

using TStepList = std::vector<std::unique_ptr<TInstallStep>>;
