#pragma once
// The journal of an installation in progress: a file in the program folder (which only
// administrators may change), each line appended and written through before the change it
// names is made (JournalText.h, StepRun.h), and named under HKEY_LOCAL_MACHINE so that the next
// run of the setup or of the uninstaller finds what a run left behind (killed, crashed, the
// power lost) and ends it before anything else (InstallRecovery.h).
//
// Written through, but never flushed line by line: the file is made with room for the lines
// to come (its size and place on the disk flushed once), so that a line written through needs
// no change of the file's size; only when the room is used up is more made and flushed. The
// registry is flushed once, when it first names the journal: RegFlushKey writes the whole hive
// and holds every change to it until it is done.
//
// The journal of earlier versions of the setup (its lines in the registry key itself) is read
// and ended too.
#ifdef _WIN32
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "StepRun.h"

class TInstallJournal : public TJournalWriter {
public:
  TInstallJournal() = default;
  ~TInstallJournal() override;
  TInstallJournal(const TInstallJournal&) = delete;
  TInstallJournal& operator=(const TInstallJournal&) = delete;

  // Whether a run left a journal behind.
  static bool Left();

  // Starts the journal of an installation into the program folder (judged and held by the
  // caller): its first line names the folder. False when it cannot be written: then nothing
  // may be changed.
  bool Begin(const std::wstring& programFolder);
  bool Append(const TJournalLine& line) override;

  enum TReading { jrNothing, jrRead, jrDamaged };
  // Reads the journal a run left, to be ended; jrDamaged when its file is not where the
  // registry's naming of it may lead, or its text cannot be read as lines.
  TReading Resume(std::vector<TJournalLine>& lines, bool& legacy);

  // The journal goes: its file, then its naming in the registry.
  void End();

  // Flushes so far (RegFlushKey and FlushFileBuffers): the benchmark shows them.
  std::size_t Flushes() const { return FFlushes; }
  // The time this process spent beginning, writing and ending journals (the benchmark shows
  // it per phase of an installation).
  static double MillisecondsWriting();

private:
  bool Grow(std::size_t needed);
  bool WriteLegacy();
  void CloseFile();

  HANDLE FFile = INVALID_HANDLE_VALUE;
  std::wstring FPath;
  std::size_t FUsed = 0;   // bytes of lines in the file
  std::size_t FRoom = 0;   // the file's size
  std::size_t FFlushes = 0;
  bool FLegacy = false;
  bool FResumed = false;
  std::vector<std::wstring> FLegacyLines;  // the earlier versions' lines still to end
  std::vector<std::size_t> FLegacyStepLine;  // for each step, its line there
};
#endif
