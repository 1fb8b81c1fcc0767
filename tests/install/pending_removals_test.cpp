// An installation into a folder whose files Windows is to delete at its next start forgets
// those deletions first, and only those.
#include <gtest/gtest.h>

#include "PendingRemovals.h"

#include <initializer_list>

namespace {

TEST(PendingRemovals, ForgetsTheDeletionsOfTheProgramFolderAndWhatIsInIt) {
  std::wstring value;
  for (const wchar_t* part : {L"\\??\\C:\\Program Files\\Rec\\uninstall.exe", L"", L"\\??\\C:\\Program Files\\Rec", L"",
                              L"\\??\\C:\\Program Files\\Rec 2\\uninstall.exe", L"", L"\\??\\C:\\Temp\\a.tmp",
                              L"\\??\\C:\\Program Files\\Rec\\b.dll", L"\\??\\c:\\PROGRAM FILES\\REC\\OLD.DLL", L"",
                              L"\\??\\C:\\Other\\x.dll", L""}) {
    value += part;
    value += L'\0';
  }
  value += L'\0';
  const TPendingOperations operations = ParsePendingOperations(value);
  ASSERT_EQ(operations.size(), 6u);
  EXPECT_EQ(operations[3].second, L"\\??\\C:\\Program Files\\Rec\\b.dll") << "a rename";
  const TPendingOperations kept = WithoutRemovalsIn(operations, L"C:\\Program Files\\Rec\\");
  const TPendingOperations expected = {
      {L"\\??\\C:\\Program Files\\Rec 2\\uninstall.exe", L""},
      {L"\\??\\C:\\Temp\\a.tmp", L"\\??\\C:\\Program Files\\Rec\\b.dll"},  // a rename into it stays
      {L"\\??\\C:\\Other\\x.dll", L""},
  };
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(ParsePendingOperations(FormatPendingOperations(kept)), kept);
  EXPECT_TRUE(ParsePendingOperations(std::wstring(L"\0", 1)).empty());
  EXPECT_EQ(WithoutRemovalsIn(operations, L""), operations) << "no folder, nothing forgotten";
}

// A rollback queues again only what the installation forgot, into the value as it is then: what
// others queued meanwhile stays, what is queued already is not queued twice, and a deletion a
// restart has carried out (its file gone) is not queued again.
TEST(PendingRemovals, ARollBackMergesTheForgottenDeletionsIntoTheValueAsItIsThen) {
  const TPendingOperations forgotten = {{L"\\??\\C:\\Rec\\uninstall.exe", L""},
                                        {L"\\??\\C:\\Rec", L""},
                                        {L"\\??\\C:\\Rec\\gone.dll", L""}};
  const TPendingOperations now = {{L"\\??\\C:\\Temp\\theirs.tmp", L""},
                                  {L"\\??\\c:\\rec", L""},  // queued again by someone: in any letter case
                                  {L"\\??\\C:\\a", L"\\??\\C:\\b"}};
  std::vector<std::wstring> asked;
  const TPendingOperations merged = WithRemovalsBack(now, forgotten, [&](const std::wstring& path) {
    asked.push_back(path);
    return path != L"C:\\Rec\\gone.dll";
  });
  const TPendingOperations expected = {{L"\\??\\C:\\Temp\\theirs.tmp", L""},
                                       {L"\\??\\c:\\rec", L""},
                                       {L"\\??\\C:\\a", L"\\??\\C:\\b"},
                                       {L"\\??\\C:\\Rec\\uninstall.exe", L""}};
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"C:\\Rec\\uninstall.exe", L"C:\\Rec\\gone.dll"}))
      << "the files are asked for as the file functions name them";
  EXPECT_EQ(RemovalsIn(expected, L"C:\\Rec"), (TPendingOperations{{L"\\??\\c:\\rec", L""},
                                                                   {L"\\??\\C:\\Rec\\uninstall.exe", L""}}));
  EXPECT_EQ(WithoutOperations(expected, forgotten), (TPendingOperations{{L"\\??\\C:\\Temp\\theirs.tmp", L""},
                                                                        {L"\\??\\c:\\rec", L""},
                                                                        {L"\\??\\C:\\a", L"\\??\\C:\\b"}}));
}

}  // namespace
