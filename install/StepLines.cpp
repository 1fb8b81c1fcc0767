/*
 * Turns the lines of a journal read back into steps and the flags of a TRebuiltJournal, for either
 * journal format. Each line is handed, with a scope built from the program folder, to the
 * rebuilder of its kind, and a line that no rebuilder accepts fails the whole journal. UNDONE
 * lines mark steps already read, by their number, and the completion line sets the complete flag.
 */
#include "StepLines.h"

#include "JournalScope.h"
#include "Steps.h"
#include "WidePath.h"

namespace {

using TStepOfLine = std::unique_ptr<TInstallStep> (*)(const TJournalLine&, const TJournalScope&);

// Every kind of step a journal of this version may name.
const struct {
  const char* kind;
  TStepOfLine stepOfLine;
} StepKinds[] = {
    {"FILE", FileStepOfLine},
    {"LINK", LinkStepOfLine},
    {"FOLDER", FolderStepOfLine},
    {"KEY", KeyStepOfLine},
    {"PENDING", PendingRemovalsStepOfLine},
};

// Reads an unsigned decimal of one to nine digits, leading zeros allowed, into `number`, and is
// true only when it is below `limit`. Nine digits keep the value under 10^9, so it cannot
// overflow. Example: "07" with limit 8 gives 7 and true, while "8" gives false.
bool NumberOf(const std::wstring& text, std::size_t limit, std::size_t& number) {
  if (text.empty() || text.size() > 9) return false;
  number = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    number = number * 10 + static_cast<std::size_t>(c - L'0');
  }
  return number < limit;
}

}  // namespace

bool RebuildJournal(const std::vector<TJournalLine>& lines, TRebuiltJournal& journal) {
  journal = TRebuiltJournal();
  if (lines.empty() || lines[0].kind != JournalHeaderKind || lines[0].fields.size() != 2 ||
      lines[0].fields[0] != JournalFormat || !IsFullPath(lines[0].fields[1]))
    return false;
  journal.programFolder = lines[0].fields[1];
  const TJournalScope scope{journal.programFolder};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const TJournalLine& line = lines[i];
    std::size_t step = 0;
    if (line.kind == JournalUndoneKind) {
      // An UNDONE line may only name a step read on an earlier line, since the limit is the number
      // of steps rebuilt so far.
      if (line.fields.size() != 1 || !NumberOf(line.fields[0], journal.steps.size(), step)) return false;
      journal.undone[step] = true;
      continue;
    }
    if (line.kind == JournalCompleteKind) {
      if (!line.fields.empty()) return false;
      journal.complete = true;
      continue;
    }
    if (journal.complete) return false;  // nothing is begun once it is complete
    std::unique_ptr<TInstallStep> rebuilt;
    // Each kind is tried in turn; a kind that matches but whose rebuilder rejects the line leaves
    // `rebuilt` null.
    for (const auto& kind : StepKinds)
      if (line.kind == kind.kind) rebuilt = kind.stepOfLine(line, scope);
    if (!rebuilt) return false;
    // Only a FOLDER line whose second field is "0" and whose path is the header's program folder
    // marks the folder as made by the run.
    if (line.kind == "FOLDER" && line.fields[1] == L"0" && SamePath(line.fields[0], journal.programFolder))
      journal.madeProgramFolder = true;
    journal.steps.push_back(std::move(rebuilt));
    journal.undone.push_back(false);
  }
  return true;
}

bool RebuildLegacyJournal(const std::vector<TJournalLine>& lines, TRebuiltJournal& journal) {
  journal = TRebuiltJournal();
  // The program folder: the folder of the first file it names that is no link, else the
  // folder it made first.
  const TJournalScope noFolder;
  for (const TJournalLine& line : lines)
    if ((line.kind == "A" || line.kind == "F") && !line.fields.empty() && !noFolder.IsLinkFile(line.fields[0])) {
      journal.programFolder = ParentFolder(line.fields[0]);
      break;
    }
  if (journal.programFolder.empty())
    for (const TJournalLine& line : lines)
      if (line.kind == "D" && line.fields.size() == 1) {
        journal.programFolder = line.fields[0];
        break;
      }
  // An empty program folder passes this check, and the scope is then built from it as it is.
  if (!journal.programFolder.empty() && !IsFullPath(journal.programFolder)) return false;
  const TJournalScope scope{journal.programFolder};
  for (const TJournalLine& line : lines) {
    // In the legacy format the completion line is the only line that is no step; it may come
    // anywhere, and step lines after it are still read.
    if (line.kind == "C" && line.fields.empty()) {
      journal.complete = true;
      continue;
    }
    std::unique_ptr<TInstallStep> rebuilt = LegacyStepOfLine(line, scope);
    if (!rebuilt) return false;
    if (line.kind == "D" && SamePath(line.fields[0], journal.programFolder)) journal.madeProgramFolder = true;
    journal.steps.push_back(std::move(rebuilt));
    journal.undone.push_back(false);
  }
  return true;
}
