/*
 * Tests the path helpers that walk ANSI text by the characters of a code page, so that a 0x5C
 * trail byte of a two-byte character in code page 936 is never taken for a backslash, and compares
 * them with a single-byte reading of the same bytes. Also covered are unique file names in a fresh
 * per-test folder, the setup log's line and file-name text, the private SDDL of the default log
 * (Windows only), and the check that a folder's final path is its own. Each case table is checked
 * entry by entry, and the input is streamed so that a failure names its case.
 */
#include "FileNames.h"
#include "SetupLog.h"
#include "TUtils.h"
#include "md5.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>
#endif

#include "../TestCodePages.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

#ifdef _WIN32
// PathOf joins names with the platform's own separator, so the expected paths match what
// UniqueFileName builds from the given path.
const char Separator[] = "\\";
#else
const char Separator[] = "/";
#endif

// The second byte of these two characters of code page 936 is 0x5C, the byte of "\\".
const TCodePage936 CodePage936;
// Reads every byte as a character of its own, so the same bytes that hide a trail 0x5C under
// CodePage936 hold a real backslash here.
const TSingleByteCodePage SingleByte;
const std::string Shallow = "\x9C\x5C";  // U+6DFA
const std::string Cage = "\xBB\x5C";     // U+7C60

// Worked case: "C:\\" + Shallow is the bytes C, :, \, 0x9C, 0x5C. Under 936, index 4 is the trail
// of a two-byte character, so the last separator is index 2 and the text does not end in one.
// Single-byte reading gives index 4 and true.
TEST(AnsiPath, WalksByCharactersOfTheCodePage) {
  const struct {
    std::string text;
    const TAnsiCodePage* codePage;
    std::size_t lastSeparator;  // of "\\"
    bool endsInSeparator;
  } cases[] = {
      {"C:\\" + Shallow, &CodePage936, 2, false},
      {"C:\\" + Shallow + "\\", &CodePage936, 5, true},
      {"C:\\" + Shallow + Cage, &CodePage936, 2, false},
      {"a" + Cage + "b", &CodePage936, std::string::npos, false},
      {"a\x81", &CodePage936, std::string::npos, false},  // a lead byte with nothing after it
      {"a\x81\x81\\", &CodePage936, 3, true},            // a whole character, then "\\"
      {"C:\\" + Shallow, &SingleByte, 4, true},              // 0x9C is a character of its own here
      {"", &CodePage936, std::string::npos, false},
  };
  for (const auto& c : cases) {
    // The result is a byte offset into the text, or npos when no separator character is found,
    // including for empty text and a dangling lead byte.
    EXPECT_EQ(FindLastCharacterOf(c.text, "\\", *c.codePage), c.lastSeparator) << c.text;
    EXPECT_EQ(EndsWithCharacter(c.text, '\\', *c.codePage), c.endsInSeparator) << c.text;
  }
}

// "D:\\" + Cage ends in the byte 0x5C, but under 936 that byte is a trail byte, so a backslash is
// still added. A folder that truly ends in "\\" gets none. A lone lead byte at the end
// ("C:\\a\x81") counts as a character of its own and still gets the backslash.
TEST(JoinPath, AddsABackslashAfterATwoByteCharacterEndingIn5C) {
  const struct {
    std::string folder;
    const TAnsiCodePage* codePage;
    std::string expected;
  } cases[] = {
      {"C:\\Program Files\\" + Shallow, &CodePage936, "C:\\Program Files\\" + Shallow + "\\PalvoRecorder.exe"},
      {"D:\\" + Cage, &CodePage936, "D:\\" + Cage + "\\PalvoRecorder.exe"},
      {"D:\\" + Cage + Shallow, &CodePage936, "D:\\" + Cage + Shallow + "\\PalvoRecorder.exe"},
      {"C:\\Program Files\\" + Shallow + "\\", &CodePage936, "C:\\Program Files\\" + Shallow + "\\PalvoRecorder.exe"},
      {"C:\\", &CodePage936, "C:\\PalvoRecorder.exe"},
      {"C:\\a\x81", &CodePage936, "C:\\a\x81\\PalvoRecorder.exe"},
      // In a single-byte code page the same bytes end in a real "\\".
      {"C:\\" + Shallow, &SingleByte, "C:\\" + Shallow + "PalvoRecorder.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, "PalvoRecorder.exe", *c.codePage), c.expected) << c.folder;
}

// Both "\\" and "/" end a folder, and the separator is kept in the result. For "C:\\" + Shallow +
// "accpal.dll" under 936, the last real separator is index 2, giving "C:\\". The single-byte
// reading finds index 4 and keeps Shallow. A path with no separator at all gives ".".
TEST(FolderOfFile, IsTheFolderUpToTheLastSeparatorCharacter) {
  const struct {
    std::string path;
    const TAnsiCodePage* codePage;
    std::string expected;
  } cases[] = {
      {"C:\\" + Shallow + "\\accpal.dll", &CodePage936, "C:\\" + Shallow + "\\"},
      {"C:\\" + Shallow + "accpal.dll", &CodePage936, "C:\\"},
      {"C:\\x\\" + Cage + "/" + Shallow + "a.dll", &CodePage936, "C:\\x\\" + Cage + "/"},
      {"C:\\accpal.dll", &CodePage936, "C:\\"},
      {"accpal.dll", &CodePage936, "."},
      {Cage + "a.dll", &CodePage936, "."},
      {"C:\\" + Shallow + "accpal.dll", &SingleByte, "C:\\" + Shallow},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOfFile(c.path, *c.codePage), c.expected) << c.path;
}

// Without a code page argument: an empty folder still gets the backslash, so the result starts at
// the root.
TEST(JoinPath, AddsOneBackslashUnlessTheFolderEndsInOne) {
  EXPECT_EQ(JoinPath("C:\\Docs", "quorvel_record"), "C:\\Docs\\quorvel_record");
  EXPECT_EQ(JoinPath("C:\\", "quorvel_record"), "C:\\quorvel_record");
  EXPECT_EQ(JoinPath("", "Test.txt"), "\\Test.txt");
}

// Unlike JoinPath, a folder already ending in "\\" gets a second one, and an empty folder (as from
// an unset ProgramFiles) gives a rooted name.
TEST(ProgramFolderPath, AlwaysAddsTheBackslash) {
  EXPECT_EQ(ProgramFolderPath("C:\\Program Files", "Quorvel Palvo Recorder"),
            "C:\\Program Files\\Quorvel Palvo Recorder");
  EXPECT_EQ(ProgramFolderPath("D:\\", "P"), "D:\\\\P");
  EXPECT_EQ(ProgramFolderPath("", "Quorvel Palvo Recorder"), "\\Quorvel Palvo Recorder");
}

// The extension keeps its dot and starts at the last dot after the last "\\" or "/". A dot in a
// folder name is ignored, and a trailing dot gives the extension ".".
TEST(SplitExtension, TakesTheLastDotOfTheLastComponent) {
  const struct {
    const char* path;
    const char* stem;
    const char* extension;
  } cases[] = {
      {"C:\\a\\Test.txt", "C:\\a\\Test", ".txt"},
      {"C:\\a\\b.c.d", "C:\\a\\b.c", ".d"},
      {"C:\\dir.x\\name", "C:\\dir.x\\name", ""},
      {"C:\\a\\name.", "C:\\a\\name", "."},
      {"/tmp/dir.x/probe", "/tmp/dir.x/probe", ""},
      {"noext", "noext", ""},
  };
  for (const auto& c : cases) {
    std::string stem, extension;
    SplitExtension(c.path, stem, extension);
    EXPECT_EQ(stem, c.stem) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

// "C:\\a\\b.c" + Cage + "d" under 936: the 0x5C inside Cage ends no component, so the last dot is
// that of ".c". In the single-byte case the 0x5C after "report." is a real separator, leaving an
// empty last component, no extension, and the whole path as the stem.
TEST(SplitExtension, ASecondByte5CEndsNoComponent) {
  const struct {
    std::string path;
    const TAnsiCodePage* codePage;
    std::string stem;
    std::string extension;
  } cases[] = {
      {"C:\\" + Shallow + "\\Test.txt", &CodePage936, "C:\\" + Shallow + "\\Test", ".txt"},
      {"C:\\a\\report." + Shallow, &CodePage936, "C:\\a\\report", "." + Shallow},
      {"C:\\a\\b.c" + Cage + "d", &CodePage936, "C:\\a\\b", ".c" + Cage + "d"},
      {"C:\\" + Cage + ".d\\name", &CodePage936, "C:\\" + Cage + ".d\\name", ""},
      {"C:\\a\\report." + Shallow, &SingleByte, "C:\\a\\report." + Shallow, ""},
  };
  for (const auto& c : cases) {
    std::string stem, extension;
    SplitExtension(c.path, stem, extension, *c.codePage);
    EXPECT_EQ(stem, c.stem) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

// Each test gets its own folder under the temporary folder, named from the run's random seed and
// the test's name, so tests and runs do not see each other's files.
class UniqueFileNameTest : public ::testing::Test {
protected:
  void SetUp() override {
    const fs::path base = fs::temp_directory_path() /
                          ("rz_unique_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run with the same seed would make names taken, so the folder is
    // emptied before it is made.
    fs::remove_all(base);
    fs::create_directories(base);
    folder = base.string();
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string PathOf(const std::string& name) const { return folder + Separator + name; }
  // Writes one byte so that the name exists as a file.
  void Touch(const std::string& name) { std::ofstream(PathOf(name)) << "x"; }
  std::string folder;
};

// A free path comes back unchanged. A taken one gets "(n)" before the extension, with n counted
// from 0 on every call: Test(0) and Test(1) taken gives Test(2).
TEST_F(UniqueFileNameTest, CountsFromTheGivenPathEveryTime) {
  const std::string path = PathOf("Test.txt");
  EXPECT_EQ(TUtils::UniqueFileName(path), path);
  Touch("Test.txt");
  EXPECT_EQ(TUtils::UniqueFileName(path), PathOf("Test(0).txt"));
  Touch("Test(0).txt");
  Touch("Test(1).txt");
  EXPECT_EQ(TUtils::UniqueFileName(path), PathOf("Test(2).txt"));
}

// The name has no dot, so the counter goes at its very end.
TEST_F(UniqueFileNameTest, ANameWithoutExtensionGetsTheCounterAtItsEnd) {
  const std::string name = MD5Hex("1765573200");
  Touch(name);
  EXPECT_EQ(TUtils::UniqueFileName(PathOf(name)), PathOf(name + "(0)"));
}

// Only a file makes a name taken: an existing folder of that name leaves the path as it is.
TEST_F(UniqueFileNameTest, AFolderOfThatNameIsNoFile) {
  fs::create_directory(PathOf("sub.d"));
  EXPECT_EQ(TUtils::UniqueFileName(PathOf("sub.d")), PathOf("sub.d"));
}

// The log's time stamp and its default file name: zero-padded fields, one line per entry.
TEST(SetupLogText, TimeStampsAndFileNamesAreZeroPadded) {
  struct Case {
    TWallClockTime time;
    const char* text;
    const char* line;
    const char* fileName;
  };
  // Fields are zero-padded: milliseconds 7 give "007" and year 987 gives "0987". A line is the
  // stamp, two spaces, the text and CRLF, and each CR or LF in the text becomes a space, so
  // "a\r\nb" gives "a  b". File names drop the milliseconds.
  const Case cases[] = {
      {{2026, 12, 13, 16, 45, 31, 123}, "Installation done", "2026-12-13 16:45:31.123  Installation done\r\n",
       "REzezuSetup-20261213-164531.log"},
      {{2027, 1, 2, 3, 4, 5, 7}, "", "2027-01-02 03:04:05.007  \r\n", "REzezuSetup-20270102-030405.log"},
      {{987, 9, 9, 0, 0, 0, 0}, "a\r\nb", "0987-09-09 00:00:00.000  a  b\r\n", "REzezuSetup-09870909-000000.log"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogLineText(c.time, c.text), c.line);
    EXPECT_EQ(DefaultLogFileName(c.time), c.fileName);
  }
  // When the name is taken, the next attempts.
  EXPECT_EQ(DefaultLogFileName(cases[0].time, 1), "REzezuSetup-20261213-164531-1.log");
  // A second argument n inserts "-n" before ".log".
  EXPECT_EQ(DefaultLogFileName(cases[0].time, 12), "REzezuSetup-20261213-164531-12.log");
}

#ifdef _WIN32
// The default log: full control for the installing account and administrators, nothing for
// anyone else, nothing inherited from the folder, as the system reads the descriptor's text.
TEST(SetupLogText, DefaultLogIsPrivateToTheInstallingAccountAndAdministrators) {
  // One pass with the local system account's SID and one with an ordinary account's. The text from
  // PrivateFileSddl is parsed by the system itself, not by the code under test.
  for (const wchar_t* user : {L"S-1-5-18", L"S-1-5-21-1-2-3-1001"}) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(PrivateFileSddl(user).c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    ASSERT_TRUE(present && dacl);
    // Exactly two entries are required before they are walked, so a broader DACL fails here.
    ASSERT_EQ(dacl->AceCount, 2);
    std::vector<std::wstring> holders;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
      EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
      EXPECT_EQ(ace->Mask, static_cast<DWORD>(FILE_ALL_ACCESS));
      LPWSTR sid = nullptr;
      ASSERT_TRUE(ConvertSidToStringSidW(&ace->SidStart, &sid));
      holders.push_back(sid);
      LocalFree(sid);
    }
    // Order matters: the installing account first, then the Administrators group.
    EXPECT_EQ(holders, (std::vector<std::wstring>{user, L"S-1-5-32-544"}));
    // The descriptor from the string conversion, like each SID string above, is a buffer freed
    // with LocalFree.
    LocalFree(descriptor);
  }
}
#endif

// The default log is made only in a folder that is where its name says: the system's final
// path of the open folder against the folder's long form.
TEST(SetupLogText, AFolderIsWhereItsNameSaysOnlyWhenItsFinalPathIsItsOwn) {
  struct TCase {
    const wchar_t* finalPath;
    const wchar_t* path;
    bool same;
  };
  // Going by these cases, the "\\\\?\\" and "\\\\?\\UNC\\" prefixes map to the plain and
  // "\\\\server" forms, a trailing backslash is ignored and case is not compared. A final path
  // that is deeper, shallower or on another volume, or empty, is false.
  const TCase cases[] = {
      {L"\\\\?\\C:\\Users\\Ann\\AppData\\Local\\Temp", L"C:\\Users\\Ann\\AppData\\Local\\Temp\\", true},
      {L"\\\\?\\C:\\USERS\\ann\\appdata\\Local\\Temp", L"C:\\Users\\Ann\\AppData\\Local\\Temp", true},
      {L"\\\\?\\UNC\\server\\share\\Temp", L"\\\\server\\share\\Temp\\", true},
      {L"C:\\Windows\\Temp", L"C:\\Windows\\Temp", true},
      // A junction on the way: the folder lies elsewhere.
      {L"\\\\?\\C:\\Windows\\System32", L"C:\\Users\\Ann\\AppData\\Local\\Temp", false},
      {L"\\\\?\\C:\\Users\\Ann\\AppData\\Local\\Temp\\x", L"C:\\Users\\Ann\\AppData\\Local\\Temp", false},
      {L"\\\\?\\C:\\Users\\Ann\\AppData\\Local", L"C:\\Users\\Ann\\AppData\\Local\\Temp", false},
      {L"\\\\?\\UNC\\server\\share\\Temp", L"C:\\server\\share\\Temp", false},
      // The system could not say.
      {L"", L"C:\\Windows\\Temp", false},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(FinalPathIs(cases[i].finalPath, cases[i].path), cases[i].same) << "case " << i;
}
