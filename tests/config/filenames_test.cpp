#include "FileNames.h"
#include "TUtils.h"
#include "md5.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

#ifdef _WIN32
const char Separator[] = "\\";
#else
const char Separator[] = "/";
#endif

// The C library's own UTC conversion, as the reference.
std::int64_t UtcSeconds(std::tm tm) {
#ifdef _WIN32
  return std::int64_t(_mkgmtime64(&tm));  // time_t has 32 bits in the i686 C runtime
#else
  return std::int64_t(timegm(&tm));
#endif
}

TEST(JoinPath, AddsOneBackslashUnlessTheFolderEndsInOne) {
  EXPECT_EQ(JoinPath("C:\\Docs", "quorvel_record"), "C:\\Docs\\quorvel_record");
  EXPECT_EQ(JoinPath("C:\\", "quorvel_record"), "C:\\quorvel_record");
  EXPECT_EQ(JoinPath("", "Test.txt"), "\\Test.txt");
}

TEST(ProgramFolderPath, AlwaysAddsTheBackslash) {
  EXPECT_EQ(ProgramFolderPath("C:\\Program Files", "Quorvel Palvo Recorder"),
            "C:\\Program Files\\Quorvel Palvo Recorder");
  EXPECT_EQ(ProgramFolderPath("D:\\", "P"), "D:\\\\P");
  EXPECT_EQ(ProgramFolderPath("", "Quorvel Palvo Recorder"), "\\Quorvel Palvo Recorder");
}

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

TEST(SecondsSince1970, CountsTheWallClockAsUtcAndRounds) {
  const struct {
    TWallClockTime time;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}},   {{2000, 2, 29, 23, 59, 59, 0}}, {{2026, 12, 12, 21, 36, 14, 0}},
      {{1999, 12, 31, 12, 0, 1, 0}}, {{2038, 1, 19, 3, 14, 8, 0}},  {{2100, 3, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c.time.year - 1900;
    tm.tm_mon = c.time.month - 1;
    tm.tm_mday = c.time.day;
    tm.tm_hour = c.time.hour;
    tm.tm_min = c.time.minute;
    tm.tm_sec = c.time.second;
    const std::int64_t expected = UtcSeconds(tm);
    EXPECT_EQ(SecondsSince1970(c.time), expected) << c.time.year << "-" << c.time.month;
    TWallClockTime later = c.time;
    later.milliseconds = 499;
    EXPECT_EQ(SecondsSince1970(later), expected);
    later.milliseconds = 500;
    EXPECT_EQ(SecondsSince1970(later), expected + 1);
  }
}

TEST(ProbeFileName, IsTheDigestOfTheDecimalSeconds) {
  EXPECT_EQ(ProbeFileName(1765573200), MD5Hex("1765573200"));
  EXPECT_EQ(ProbeFileName(0), MD5Hex("0"));
  EXPECT_EQ(ProbeFileName(1765573200).size(), 32u);
}

class UniqueFileNameTest : public ::testing::Test {
protected:
  void SetUp() override {
    const fs::path base = fs::temp_directory_path() /
                          ("rz_unique_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base);
    folder = base.string();
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string PathOf(const std::string& name) const { return folder + Separator + name; }
  void Touch(const std::string& name) { std::ofstream(PathOf(name)) << "x"; }
  std::string folder;
};

TEST_F(UniqueFileNameTest, CountsFromTheGivenPathEveryTime) {
  const std::string path = PathOf("Test.txt");
  EXPECT_EQ(TUtils::UniqueFileName(path), path);
  Touch("Test.txt");
  EXPECT_EQ(TUtils::UniqueFileName(path), PathOf("Test(0).txt"));
  Touch("Test(0).txt");
  Touch("Test(1).txt");
  EXPECT_EQ(TUtils::UniqueFileName(path), PathOf("Test(2).txt"));
}

TEST_F(UniqueFileNameTest, ANameWithoutExtensionGetsTheCounterAtItsEnd) {
  const std::string name = MD5Hex("1765573200");
  Touch(name);
  EXPECT_EQ(TUtils::UniqueFileName(PathOf(name)), PathOf(name + "(0)"));
}

TEST_F(UniqueFileNameTest, AFolderOfThatNameIsNoFile) {
  fs::create_directory(PathOf("sub.d"));
  EXPECT_EQ(TUtils::UniqueFileName(PathOf("sub.d")), PathOf("sub.d"));
}
