// A journal a run left behind, after a crash or on a bad disk: its lines are read back as
// written, its steps rebuilt only under its rules, and nothing it names is acted on here.
#include "FuzzSupport.h"
#include "JournalText.h"
#include "StepLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<TJournalLine> lines;
  if (!ParseJournalText(text, lines)) return 0;
  std::string again;
  for (const TJournalLine& line : lines) again += FormatJournalLine(line);
  std::vector<TJournalLine> reread;
  FUZZ_REQUIRE(ParseJournalText(again, reread));
  FUZZ_REQUIRE(reread == lines);
  TRebuiltJournal journal;
  if (RebuildJournal(lines, journal)) {
    FUZZ_REQUIRE(journal.undone.size() == journal.steps.size());
    FUZZ_REQUIRE(!journal.programFolder.empty());
  }
  // The same lines as the earlier versions' journal, whose snapshots are fields too.
  RebuildLegacyJournal(lines, journal);
  return 0;
}
