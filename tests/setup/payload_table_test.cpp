/*
 * Checks the fixed table of payload files. There are twelve entries, each resource name is the
 * base name in upper case, each extension is .exe or .dll, and no file appears twice. Three
 * positions in the table are fixed. Install steps in the table count up from 1 without gaps to the
 * program group step. Each of three roles names exactly one file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "PayloadTable.h"

namespace {
std::string Upper(std::string text) {
  // Casting to unsigned char first keeps bytes above 0x7F from reaching toupper as negative
  // values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

TEST(PayloadTable, TwelveFilesWithTheirResourceNames) {
  ASSERT_EQ(PayloadFileCount, 12u);
  std::set<std::string> files;
  for (size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& file = PayloadFiles[i];
    EXPECT_EQ(Upper(file.baseName), file.resourceName);
    EXPECT_TRUE(std::string(file.extension) == ".exe" || std::string(file.extension) == ".dll");
    files.insert(std::string(file.baseName) + file.extension);
  }
  EXPECT_EQ(files.size(), 12u);
  EXPECT_STREQ(PayloadFiles[0].baseName, "uninstall");
  EXPECT_STREQ(PayloadFiles[10].baseName, "Repair");
  EXPECT_STREQ(PayloadFiles[11].baseName, "PalvoRecorder");
}

// Steps 1 to 11 follow the files without gap or repeat; Repair.exe reports none.
TEST(PayloadTable, StepsCountUpToTheProgramGroup) {
  int expected = 1;
  for (size_t i = 0; i < PayloadFileCount; ++i) {
    // Step 0 marks a file that reports no step; only Repair may have it.
    if (PayloadFiles[i].step == 0) {
      EXPECT_STREQ(PayloadFiles[i].baseName, "Repair");
      continue;
    }
    EXPECT_EQ(PayloadFiles[i].step, expected++);
  }
  // After the loop, expected is one past the last file step, and that must be the program group
  // step; COM registration must be the last step of all.
  EXPECT_EQ(expected, STEP_PROGRAM_GROUP);
  EXPECT_EQ(STEP_COM_REGISTRATION, SETUP_STEP_COUNT);
}

TEST(PayloadTable, EachPathFieldHasOneFile) {
  struct Case {
    TPayloadRole role;
    const char* baseName;
    const char* fileName;
  } cases[] = {{prUninstaller, "uninstall", "uninstall.exe"},
               {prComServer, "accpal", "accpal.dll"},
               {prRecorder, "PalvoRecorder", "PalvoRecorder.exe"}};
  for (const Case& c : cases) {
    // The table's own file name for each role must match the single entry that carries that role.
    EXPECT_EQ(PayloadFileNameOf(c.role), c.fileName);
    int found = 0;
    for (size_t i = 0; i < PayloadFileCount; ++i) {
      if (PayloadFiles[i].role != c.role) continue;
      ++found;
      EXPECT_STREQ(PayloadFiles[i].baseName, c.baseName);
    }
    EXPECT_EQ(found, 1) << c.baseName;
  }
}
