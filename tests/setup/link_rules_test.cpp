#include <gtest/gtest.h>

#include "LinkRules.h"

TEST(LinkWorkingFolder, UpToTheLastBackslashOrColon) {
  struct Case {
    const char* target;
    const char* expected;
  } cases[] = {
      {"C:\\Program Files\\Quorvel Palvo Recorder\\PalvoRecorder.exe", "C:\\Program Files\\Quorvel Palvo Recorder\\"},
      {"http://www.quorvel.com/palvo-recorder/", "http:"},
      {"C:PalvoRecorder.exe", "C:"},
      {"PalvoRecorder.exe", ""},
      {"", ""},
      {"C:\\", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkWorkingFolder(c.target), c.expected) << c.target;
}
