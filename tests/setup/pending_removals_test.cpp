// An installation into a folder whose files Windows is to delete at its next start forgets
// those deletions first, and only those.
#include <gtest/gtest.h>

#include "PendingRemovals.h"

#include <initializer_list>

namespace {

TEST(PendingRemovals, ForgetsTheDeletionsOfTheProgramFolderAndWhatIsInIt) {
  std::wstring value;
  // Parts come in pairs of source and destination, each ending in a NUL; an empty destination
  // means a deletion.
  for (const wchar_t* part : {L"\\??\\C:\\Program Files\\Rec\\uninstall.exe", L"", L"\\??\\C:\\Program Files\\Rec", L"",
                              L"\\??\\C:\\Program Files\\Rec 2\\uninstall.exe", L"", L"\\??\\C:\\Temp\\a.tmp",
                              L"\\??\\C:\\Program Files\\Rec\\b.dll", L"\\??\\c:\\PROGRAM FILES\\REC\\OLD.DLL", L"",
                              L"\\??\\C:\\Other\\x.dll", L""}) {
    value += part;
    value += L'\0';
  }
  // The extra NUL ends the list, so twelve parts give six operations.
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
  // A lone NUL is a list with no operations.
  EXPECT_TRUE(ParsePendingOperations(std::wstring(L"\0", 1)).empty());
  EXPECT_EQ(WithoutRemovalsIn(operations, L""), operations) << "no folder, nothing forgotten";
}

}  // namespace
