// An installation's steps as one transaction, with the system and the journal in memory: each
// line goes into the journal before its change, a failure undoes every step begun (the last
// first) and each undone step says so at once, a complete run says so before it commits (and
// when it cannot, nothing is committed), and every step acts with the rights it needs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakeStepSystem.h"
#include "StepLines.h"
#include "StepRun.h"
#include "Steps.h"

namespace {

const std::wstring Folder = L"C:\\Program Files\\Quorvel Palvo Recorder";
const std::wstring Ogg = Folder + L"\\ogg.dll", Vorbis = Folder + L"\\vorbis.dll", Flac = Folder + L"\\libFLAC.dll";
const std::wstring Settings = L"Software\\microsoft\\rezezu";

// The journal in memory; it refuses the lines of one kind when asked to.
class TMemoryJournal : public TJournalWriter {
public:
  std::vector<TJournalLine> lines;
  std::string refusedKind;
  std::vector<std::string>* events = nullptr;
  bool Append(const TJournalLine& line) override {
    if (line.kind == refusedKind) return false;
    lines.push_back(line);
    if (events) events->push_back("line " + line.kind);
    return true;
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const TJournalLine& line : lines) kinds.push_back(line.kind + (line.kind == "UNDONE" ? " " + std::string(line.fields[0].begin(), line.fields[0].end()) : ""));
    return kinds;
  }
};

// Records which rights each call had; the user's can be refused.
class TRecordedRights : public TStepRightsControl {
public:
  bool userAvailable = true;
  TStepRights current = srMachine;
  int depth = 0;
  bool Enter(TStepRights rights) override {
    if (rights == srUser && !userAvailable) return false;
    current = rights;
    ++depth;
    return true;
  }
  void Leave(TStepRights) override {
    current = srMachine;
    --depth;
  }
};

struct TRun {
  TFakeStepSystem system;
  TMemoryJournal journal;
  TRecordedRights rights;
  TStepList steps;
  std::vector<std::string> events;
  TStepRun run{system, journal, rights};
  TRun() { journal.events = &events; }

  // A file step whose writer records the rights it ran with.
  void File(const std::wstring& path, const std::string& bytes, bool fails = false) {
    steps.push_back(MakeFileStep(path, [this, bytes, fails](const std::wstring& made) {
      events.push_back(std::string("write ") + (rights.current == srMachine ? "machine" : "user"));
      if (fails) return false;
      system.files[TFakeStepSystem::K(made)] = bytes;
      return true;
    }));
  }
  void UserSettings(const std::string& value) {
    steps.push_back(MakeKeyStep({L"S-1-5-21-1-2-3-1001"}, {Settings}, [this, value] {
      events.push_back(std::string("settings ") + (rights.current == srUser ? "user" : "machine"));
      TKeySnapshot now;
      now.existed = true;
      now.tree.values.push_back({L"recordpath", 1, std::vector<std::uint8_t>(value.begin(), value.end())});
      system.keys[L"HKU\\S-1-5-21-1-2-3-1001|" + Settings] = now;
      return true;
    }));
  }
  std::string FileText(const std::wstring& path) {
    const auto found = system.files.find(TFakeStepSystem::K(path));
    return found == system.files.end() ? "<none>" : found->second;
  }
};

TEST(StepRun, EachLineGoesBeforeItsChangeAndAFailureUndoesEveryStepBegunTheLastFirst) {
  TRun r;
  r.system.folders.insert(TFakeStepSystem::K(Folder));
  r.system.files[TFakeStepSystem::K(Ogg)] = "ogg before";
  r.File(Ogg, "ogg new");
  r.File(Vorbis, "vorbis new");
  r.UserSettings("D:\\Records");
  r.File(Flac, "flac new", true);
  std::vector<std::size_t> done;
  EXPECT_FALSE(r.run.DoAll(r.steps, [&](std::size_t step) { done.push_back(step); }));
  EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(r.events, (std::vector<std::string>{"line FILE", "write machine", "line FILE", "write machine", "line KEY",
                                                 "settings user", "line FILE", "write machine"}));
  EXPECT_EQ(r.FileText(Ogg + L".rzold"), "ogg before") << "moved aside, never copied";

  EXPECT_TRUE(r.run.UndoAll(r.steps));
  EXPECT_EQ(r.journal.Kinds(), (std::vector<std::string>{"FILE", "FILE", "KEY", "FILE", "UNDONE 3", "UNDONE 2",
                                                          "UNDONE 1", "UNDONE 0"}));
  EXPECT_EQ(r.FileText(Ogg), "ogg before");
  EXPECT_EQ(r.FileText(Ogg + L".rzold"), "<none>");
  EXPECT_EQ(r.FileText(Vorbis), "<none>");
  EXPECT_EQ(r.FileText(Flac), "<none>");
  EXPECT_EQ(r.system.keys.count(L"HKU\\S-1-5-21-1-2-3-1001|" + Settings), 0u) << "the settings as they were: none";
  EXPECT_EQ(r.rights.depth, 0);
}

// A rollback cut short (an original held) and run again from the journal's lines never undoes
// a step twice: the original the first rollback put back is not touched again.
TEST(StepRun, ARollBackRunAgainFromTheJournalNeverUndoesAStepTwice) {
  TRun r;
  r.system.folders.insert(TFakeStepSystem::K(Folder));
  r.system.files[TFakeStepSystem::K(Ogg)] = "ogg before";
  r.system.files[TFakeStepSystem::K(Vorbis)] = "vorbis before";
  r.File(Ogg, "ogg new");
  r.File(Vorbis, "vorbis new");
  ASSERT_TRUE(r.run.DoAll(r.steps));
  r.system.held.insert(TFakeStepSystem::K(Vorbis + L".rzold"));
  EXPECT_FALSE(r.run.UndoAll(r.steps));
  EXPECT_EQ(r.FileText(Ogg), "ogg before");

  // The next run reads the journal back.
  std::string text = FormatJournalLine({JournalHeaderKind, {JournalFormat, Folder}});
  for (const TJournalLine& line : r.journal.lines) text += FormatJournalLine(line);
  std::vector<TJournalLine> lines;
  ASSERT_TRUE(ParseJournalText(text, lines));
  TRebuiltJournal rebuilt;
  ASSERT_TRUE(RebuildJournal(lines, rebuilt));
  EXPECT_EQ(rebuilt.undone, (std::vector<bool>{true, false}));
  r.system.held.clear();
  r.system.calls.clear();
  TMemoryJournal journal;
  TStepRun next(r.system, journal, r.rights);
  next.Resume(rebuilt.steps.size(), rebuilt.undone);
  EXPECT_TRUE(next.UndoAll(rebuilt.steps));
  EXPECT_EQ(journal.Kinds(), std::vector<std::string>{"UNDONE 1"});
  for (const std::string& call : r.system.calls) EXPECT_EQ(call.find("OGG"), std::string::npos) << call;
  EXPECT_EQ(r.FileText(Vorbis), "vorbis before");
  EXPECT_EQ(r.FileText(Ogg), "ogg before");
}

// The installation is complete only once the journal says so: when that cannot be written,
// nothing is committed (no original removed) and the run is undone instead.
TEST(StepRun, NothingIsCommittedWhenTheJournalCannotSayTheRunIsComplete) {
  TRun r;
  r.system.folders.insert(TFakeStepSystem::K(Folder));
  r.system.files[TFakeStepSystem::K(Ogg)] = "ogg before";
  r.File(Ogg, "ogg new");
  ASSERT_TRUE(r.run.DoAll(r.steps));
  r.journal.refusedKind = JournalCompleteKind;
  EXPECT_FALSE(r.run.Complete(r.steps));
  EXPECT_EQ(r.FileText(Ogg + L".rzold"), "ogg before") << "the original is not removed";
  EXPECT_TRUE(r.run.UndoAll(r.steps));
  EXPECT_EQ(r.FileText(Ogg), "ogg before");

  TRun complete;
  complete.system.folders.insert(TFakeStepSystem::K(Folder));
  complete.system.files[TFakeStepSystem::K(Ogg)] = "ogg before";
  complete.File(Ogg, "ogg new");
  ASSERT_TRUE(complete.run.DoAll(complete.steps));
  EXPECT_TRUE(complete.run.Complete(complete.steps));
  EXPECT_EQ(complete.journal.Kinds().back(), "DONE");
  EXPECT_EQ(complete.FileText(Ogg + L".rzold"), "<none>") << "what was moved aside goes once the run is complete";
  EXPECT_EQ(complete.FileText(Ogg), "ogg new");
}

// The user's part needs the user's rights: without them its step is neither journaled nor
// done, and what was done before it is undone.
TEST(StepRun, AStepOfTheUsersPartIsNotDoneWithoutTheUsersRights) {
  TRun r;
  r.system.folders.insert(TFakeStepSystem::K(Folder));
  r.File(Ogg, "ogg new");
  r.UserSettings("D:\\Records");
  r.rights.userAvailable = false;
  EXPECT_FALSE(r.run.DoAll(r.steps));
  EXPECT_EQ(r.events, (std::vector<std::string>{"line FILE", "write machine"}));
  EXPECT_TRUE(r.run.UndoAll(r.steps));
  EXPECT_EQ(r.FileText(Ogg), "<none>");
  EXPECT_EQ(r.journal.Kinds(), (std::vector<std::string>{"FILE", "UNDONE 0"}));
}

}  // namespace
