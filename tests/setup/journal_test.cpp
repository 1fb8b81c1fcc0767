// The journal of an installation under Wine, with the real steps and the journal's file: a
// rollback that stops halfway and is run again, a file that cannot go now, and a run that ends
// while it commits, each ended by the next run as the setup and the uninstaller end it.
#include <gtest/gtest.h>

#include <memory>

#include "AnsiText.h"
#include "EngineTestSupport.h"
#include "FolderTrust.h"
#include "InstallJournal.h"
#include "InstallRecovery.h"
#include "PendingOperations.h"
#include "StepLines.h"
#include "StepRights.h"
#include "StepSystem.h"
#include "Steps.h"

namespace {

// Holds a file open, sharing nothing, for the life of the object.
struct THeld {
  explicit THeld(const std::string& path)
      : handle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~THeld() { Release(); }
  void Release() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  HANDLE handle;
};

// A run of the setup in the test's folder: its journal begun there, its steps done as the
// engine does them, with the machine's rights.
class TRun {
public:
  explicit TRun(const std::string& folder) : FRights(nullptr), FRun(FSystem, FJournal, FRights) {
    EXPECT_TRUE(FJournal.Begin(AnsiToWide(folder)));
  }
  // A file put where another is: moved aside, then written new.
  void Replace(const std::string& path, const std::string& bytes) {
    FSteps.push_back(MakeFileStep(AnsiToWide(path), [bytes](const std::wstring& made) {
      WriteWholeFile(WideToAnsi(made), bytes);
      return true;
    }));
  }
  bool Do() { return FRun.DoAll(FSteps); }
  bool Undo() { return FRun.UndoAll(FSteps); }
  bool Append(const TJournalLine& line) { return FJournal.Append(line); }

private:
  TWindowsStepSystem FSystem;
  TInstallJournal FJournal;
  TDesktopStepRights FRights;
  TStepRun FRun;
  TStepList FSteps;
};

// What the next run of the setup or of the uninstaller does first.
TRecoveryOutcome NextRun() {
  TWindowsStepSystem system;
  TDesktopStepRights rights(nullptr);
  return EndInterruptedInstallation(system, rights, InstallingAccount(false));
}

class Journal : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(NextRun(), roUntrusted);
    folder = FreshFolder("journal");
    // Files of the product's names: a journal names nothing else.
    first = folder + "\\ogg.dll";
    second = folder + "\\vorbis.dll";
    WriteWholeFile(first, "first, as installed before");
    WriteWholeFile(second, "second, as installed before");
  }
  void TearDown() override { NextRun(); }
  std::string folder, first, second;
};

// The second file's original cannot go back while another program holds it; the first one is
// back. Run again once it is free, the rollback puts the second back and leaves the first as
// it is: it does not remove the first file again as one the run had made.
TEST_F(Journal, ARollBackRunAgainNeverUndoesAStepTwice) {
  std::unique_ptr<THeld> held;
  {
    TRun run(folder);
    run.Replace(first, "first, new");
    run.Replace(second, "second, new");
    ASSERT_TRUE(run.Do());
    held = std::make_unique<THeld>(second + ".rzold");
    ASSERT_NE(held->handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(run.Undo());
    EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
    EXPECT_TRUE(TInstallJournal::Left());
  }
  held->Release();
  EXPECT_EQ(NextRun(), roUndone);
  EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
  EXPECT_EQ(ReadWholeFile(second), "second, as installed before");
  EXPECT_FALSE(PathExists(first + ".rzold"));
  EXPECT_FALSE(PathExists(second + ".rzold"));
  EXPECT_FALSE(TInstallJournal::Left());
}

// A file the run made that a program holds is not left to the next start of Windows, where
// its removal would strike whatever is put back in its place: the journal keeps the step.
TEST_F(Journal, ARollBackLeavesNothingToTheNextStartOfWindows) {
  const std::string made = folder + "\\libgain.dll";
  std::unique_ptr<THeld> held;
  {
    TRun run(folder);
    run.Replace(first, "first, new");
    run.Replace(made, "made");
    ASSERT_TRUE(run.Do());
    held = std::make_unique<THeld>(made);
    ASSERT_NE(held->handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(run.Undo());
    EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
    EXPECT_TRUE(PendingOperationsAtNextStart().empty()) << "nothing left to the next start";
  }
  EXPECT_EQ(NextRun(), roNotYet) << "held still";
  held->Release();
  EXPECT_EQ(NextRun(), roUndone);
  EXPECT_FALSE(PathExists(made));
  EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
}

// A run that ends after the installation was complete, while the originals go, is completed
// by the next run: the new files stay.
TEST_F(Journal, ARunThatEndsWhileItCommitsIsCompletedNotUndone) {
  {
    TRun run(folder);
    run.Replace(first, "first, new");
    run.Replace(second, "second, new");
    ASSERT_TRUE(run.Do());
    ASSERT_TRUE(run.Append({JournalCompleteKind, {}}));
    DeleteFileA((first + ".rzold").c_str());  // the commit had begun; then the run ended
  }
  EXPECT_EQ(NextRun(), roCompleted);
  EXPECT_EQ(ReadWholeFile(first), "first, new");
  EXPECT_EQ(ReadWholeFile(second), "second, new");
  EXPECT_FALSE(PathExists(second + ".rzold"));
  EXPECT_FALSE(TInstallJournal::Left());
}

}  // namespace
