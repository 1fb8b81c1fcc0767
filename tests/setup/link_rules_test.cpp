/*
 * Checks LinkWorkingFolder. It gives a link target's text up to and including its last backslash
 * or colon, or empty text when there is neither. Under code page 936, a 0x5C that is the second
 * byte of a double-byte character does not count as a backslash.
 */
#include <gtest/gtest.h>

#include "../TestCodePages.h"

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
  // The web address gives "http:" because it has no backslash and the colon after the scheme is
  // its last separator.
  for (const Case& c : cases) EXPECT_EQ(LinkWorkingFolder(c.target), c.expected) << c.target;
}

namespace {

const TCodePage936 CodePage936;
const std::string Shallow = "\x9C\x5C";  // U+6DFA: its second byte is that of "\\"
const std::string Cage = "\xBB\x5C";     // U+7C60

}  // namespace

TEST(LinkWorkingFolder, ASecondByte5CIsNoBackslash) {
  struct Case {
    std::string target;
    std::string expected;
  } cases[] = {
      {"C:\\Program Files\\" + Shallow + "\\PalvoRecorder.exe", "C:\\Program Files\\" + Shallow + "\\"},
      {"C:\\Program Files\\" + Shallow + "PalvoRecorder.exe", "C:\\Program Files\\"},
      {"D:\\" + Cage + "\\" + Shallow + "\\uninstall.exe", "D:\\" + Cage + "\\" + Shallow + "\\"},
      {"D:" + Cage + "x.exe", "D:"},
      {Cage + "x.exe", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkWorkingFolder(c.target, CodePage936), c.expected) << c.target;
}
