// Reading texts from the generated language files and from small crafted ones.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "FakeLanguageSystem.h"
#include "LangFile.h"
#include "md5.h"

namespace {

std::int32_t Int32At(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   std::uint32_t(bytes[at + 3]) << 24);
}

std::wstring Text(const std::vector<unsigned char>& file, unsigned id) {
  std::wstring text;
  ReadLangText(LangTablesOf(file.data(), file.size()), id, text);
  return text;
}

bool HasText(const std::vector<unsigned char>& file, unsigned id) {
  std::wstring text;
  return ReadLangText(LangTablesOf(file.data(), file.size()), id, text);
}

struct RealFileCase {
  const char* name;
  std::size_t size;
  const char* md5;  // of the whole file: a changed character keeps the size, not the digest
};

class RealLangFileTest : public ::testing::TestWithParam<RealFileCase> {
protected:
  std::vector<unsigned char> file = RealLangFile(GetParam().name);
};

TEST_P(RealLangFileTest, HasTheExpectedLayout) {
  EXPECT_EQ(file.size(), GetParam().size);
  EXPECT_EQ(MD5Hex(std::string(file.begin(), file.end())), GetParam().md5)
      << "a text of the table changed; the language files are fixed byte for byte";
  EXPECT_EQ(0, std::memcmp(file.data(), "PALG\2en", 7));
  EXPECT_EQ(Int32At(file, 12), static_cast<std::int32_t>(file.size()));
  EXPECT_EQ(Int32At(file, 16), 55);
  EXPECT_EQ(Int32At(file, 20), 28);
  EXPECT_EQ(Int32At(file, 24), 252);
  EXPECT_EQ(Int32At(file, 28), -3);  // ID 0
  EXPECT_EQ(file.back(), 0);
}

TEST_P(RealLangFileTest, EveryTextIsStoredOnceInOrderOfFirstUse) {
  std::set<std::int32_t> offsets;
  std::int32_t lastNew = -1;
  for (unsigned id = 1; id <= 55; ++id) {
    const std::int32_t offset = Int32At(file, 28 + 4 * id);
    ASSERT_GE(offset, 0) << "ID " << id;
    if (offsets.insert(offset).second) {
      EXPECT_GT(offset, lastNew) << "ID " << id;
      lastNew = offset;
    }
  }
  // 55 IDs; 15, 16 share 14's text and 29, 34, 39 share 24's.
  EXPECT_EQ(offsets.size(), 50u);
  for (unsigned id = 1; id <= 55; ++id)
    for (unsigned other = 1; other < id; ++other)
      if (Text(file, id) == Text(file, other)) {
        EXPECT_EQ(Int32At(file, 28 + 4 * id), Int32At(file, 28 + 4 * other)) << id << " " << other;
      }
}

TEST_P(RealLangFileTest, IdZeroHasNoTextAndIdOneNamesEnglish) {
  EXPECT_FALSE(HasText(file, 0));
  EXPECT_EQ(Text(file, 0), L"");
  EXPECT_EQ(Text(file, 1), L"English");
}

TEST_P(RealLangFileTest, SharedIdsReadTheSame) {
  for (unsigned id : {15u, 16u}) EXPECT_EQ(Text(file, id), Text(file, 14)) << id;
  for (unsigned id : {29u, 34u, 39u}) EXPECT_EQ(Text(file, id), Text(file, 24)) << id;
}

TEST_P(RealLangFileTest, EveryWizardTextDecodes) {
  for (unsigned id = 1; id <= 55; ++id) EXPECT_NE(Text(file, id), L"") << "ID " << id;
}

TEST_P(RealLangFileTest, IdsAboveTheHighestHaveNoText) {
  for (unsigned id : {56u, 57u, 100u, 255u}) EXPECT_FALSE(HasText(file, id)) << id;
}

INSTANTIATE_TEST_SUITE_P(Files, RealLangFileTest,
                         ::testing::Values(RealFileCase{"LANG_EN", 1764, "66e8af8c94b0784cca1808d098160e4a"},
                                           RealFileCase{"LANG_CZ", 1705, "acce7cb06c066999331bc761e8e5aec7"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* file;
  unsigned id;
  const wchar_t* text;
};

TEST(RealLangFileTexts, ReadExactlyWithTrailingBlanksAndInnerQuotes) {
  const TextCase cases[] = {
      {"LANG_EN", 2, L"Welcome to the %s Setup Wizard "},
      {"LANG_EN", 18, L"Compress record files to: "},
      {"LANG_EN", 46, L"Select Path "},
      {"LANG_EN", 5, L"Next"},
      {"LANG_EN", 44, L"Click the \"Finish\" button to exit the Setup Wizard."},
      {"LANG_EN", 55, L"TIPS:Vista or Win7 can not change record folder"},
      {"LANG_CZ", 18, L"压缩录音文件为: "},
      {"LANG_CZ", 5, L"下一步"},
      {"LANG_CZ", 3, L"安装向导将在您的计算机上安装 %s 单击\"下一步\"继续,单击\"取消\"退出安装向导."},
      {"LANG_CZ", 14, L"选择..."},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Text(RealLangFile(c.file), c.id), c.text) << c.file << " " << c.id;
}

TEST(CraftedLangFile, DecodesOneTwoAndThreeByteSequences) {
  const auto file = MakeLangFile({std::nullopt, std::string("A\xC3\xA9\xE4\xB8\x8B|")});
  EXPECT_EQ(Text(file, 1), L"A\u00e9\u4e0b|");
}

TEST(CraftedLangFile, MalformedSequenceMakesTheWholeTextEmpty) {
  const char* const malformed[] = {
      "ab\xC3",          // two-byte sequence cut short by the end
      "ab\xE4\xB8",      // three-byte sequence cut short by the end
      "ab\xE4",          // three-byte sequence with nothing after the lead
      "\xC3\x28xyz",     // bad continuation byte
      "x\xE4\x41\x8B",   // bad first continuation of three
      "x\xE4\xB8\x41",   // bad second continuation of three
  };
  for (const char* text : malformed) {
    const auto file = MakeLangFile({std::string("ok"), std::string(text)});
    EXPECT_TRUE(HasText(file, 1)) << text;
    EXPECT_EQ(Text(file, 1), L"") << text;
    EXPECT_EQ(Text(file, 0), L"ok");
  }
}

TEST(CraftedLangFile, BothNoTextMarkersMeanNoText) {
  auto file = MakeLangFile({std::string("a"), std::string("b"), std::nullopt});
  // ID 1 rewritten to -2; ID 2 carries -3.
  const std::int32_t minusTwo = LangNoText;
  std::memcpy(&file[28 + 4], &minusTwo, 4);
  EXPECT_FALSE(HasText(file, 1));
  EXPECT_FALSE(HasText(file, 2));
  EXPECT_TRUE(HasText(file, 0));
}

}  // namespace
