// The journal of an installation under Wine: a rollback that stops halfway and is run again,
// and a run that ends while it commits.
#include <gtest/gtest.h>

#include "AnsiText.h"
#include "EngineTestSupport.h"
#include "InstallJournal.h"

namespace {

// A file of the earlier installation, replaced as the engine replaces it: moved aside in its
// folder, then written new.
void Replace(TInstallJournal& journal, const std::string& path, const std::string& bytes) {
  const std::wstring wide = AnsiToWide(path);
  ASSERT_TRUE(journal.WillMoveAside(wide, wide + L".rzold"));
  ASSERT_TRUE(MoveFileW(wide.c_str(), (wide + L".rzold").c_str()));
  ASSERT_TRUE(journal.WillMakeFile(wide));
  WriteWholeFile(path, bytes);
}

// What Windows is to rename or remove at its next start, as one text.
std::wstring PendingRenames() {
  wchar_t text[32768] = {};
  DWORD size = sizeof text - 2 * sizeof(wchar_t);
  RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
               L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, text, &size);
  std::wstring all(text, size / sizeof(wchar_t));
  for (wchar_t& c : all)
    if (c == L'\0') c = L'|';
  return all;
}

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

class Journal : public ::testing::Test {
protected:
  void SetUp() override {
    TInstallJournal().Clear();
    folder = FreshFolder("journal");
    first = folder + "\\first.dll";
    second = folder + "\\second.dll";
    WriteWholeFile(first, "first, as installed before");
    WriteWholeFile(second, "second, as installed before");
  }
  void TearDown() override { TInstallJournal().Clear(); }
  std::string folder, first, second;
};

// The second file's original cannot go back while another program holds it; the first one is
// back. Run again once it is free, the rollback puts the second back and leaves the first as
// it is: it does not remove the first file again as one the run had made.
TEST_F(Journal, ARollBackRunAgainNeverUndoesAStepTwice) {
  {
    TInstallJournal journal;
    ASSERT_TRUE(journal.Begin());
    Replace(journal, first, "first, new");
    Replace(journal, second, "second, new");
    THeld held(second + ".rzold");
    ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(journal.RollBack());
    EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
    EXPECT_TRUE(TInstallJournal::Left());
  }
  TInstallJournal next;
  ASSERT_TRUE(next.Resume());
  EXPECT_TRUE(next.Recover());
  EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
  EXPECT_EQ(ReadWholeFile(second), "second, as installed before");
  EXPECT_FALSE(PathExists(first + ".rzold"));
  EXPECT_FALSE(PathExists(second + ".rzold"));
  EXPECT_FALSE(TInstallJournal::Left());
}

// A file the run made that a program holds is not left to the next start of Windows, where
// its removal would strike whatever is put back in its place: the journal keeps the step.
TEST_F(Journal, ARollBackLeavesNothingToTheNextStartOfWindows) {
  const std::string made = folder + "\\made.dll";
  TInstallJournal journal;
  ASSERT_TRUE(journal.Begin());
  Replace(journal, first, "first, new");
  ASSERT_TRUE(journal.WillMakeFile(AnsiToWide(made)));
  WriteWholeFile(made, "made");
  THeld held(made);
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(journal.RollBack());
  EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
  EXPECT_EQ(PendingRenames().find(L"made.dll"), std::wstring::npos);
  held.Release();
  TInstallJournal next;
  ASSERT_TRUE(next.Resume());
  EXPECT_TRUE(next.Recover());
  EXPECT_FALSE(PathExists(made));
  EXPECT_EQ(ReadWholeFile(first), "first, as installed before");
}

// A run that ends after the installation was complete, while the originals go, is completed
// by the next run: the new files stay.
TEST_F(Journal, ARunThatEndsWhileItCommitsIsCompletedNotUndone) {
  {
    TInstallJournal journal;
    ASSERT_TRUE(journal.Begin());
    Replace(journal, first, "first, new");
    Replace(journal, second, "second, new");
    ASSERT_TRUE(journal.MarkComplete());
    DeleteFileA((first + ".rzold").c_str());  // the commit had begun; then the run ended
  }
  TInstallJournal next;
  ASSERT_TRUE(next.Resume());
  EXPECT_FALSE(next.RollBack()) << "a complete installation is never undone";
  EXPECT_TRUE(next.Recover());
  EXPECT_EQ(ReadWholeFile(first), "first, new");
  EXPECT_EQ(ReadWholeFile(second), "second, new");
  EXPECT_FALSE(PathExists(second + ".rzold"));
  EXPECT_FALSE(TInstallJournal::Left());
}

}  // namespace
