// Reading texts from the generated language files and from small crafted ones.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "DocumentedTexts.h"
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

// Every text of both files as the documentation has them: trailing blanks, inner quotes and
// misspellings included.
TEST(RealLangFileTexts, EveryTextIsTheDocumentedOne) {
  const struct {
    const char* file;
    const char* code;
  } files[] = {{"LANG_EN", "en"}, {"LANG_CZ", "cz"}};
  for (const auto& f : files) {
    const std::vector<unsigned char> file = RealLangFile(f.file);
    ASSERT_EQ(DocumentedTextCount, 56u);
    for (std::size_t i = 0; i < DocumentedTextCount; ++i) {
      const int id = DocumentedTexts[i].id;
      const wchar_t* documented = DocumentedText(id, f.code);
      EXPECT_EQ(HasText(file, static_cast<unsigned>(id)), documented != nullptr) << f.file << " " << id;
      if (documented) {
        EXPECT_EQ(Text(file, static_cast<unsigned>(id)), documented) << f.file << " " << id;
      }
    }
  }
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

// A file cut short, or whose tables point outside it, gives no text it cannot hold: never a
// read past its end (the fuzzer runs the reader on any bytes).
TEST(CraftedLangFile, AFileCutShortOrPointingOutsideItselfGivesNoTextItCannotHold) {
  const auto whole = MakeLangFile({std::string("first"), std::string("second")});
  ASSERT_EQ(Text(whole, 1), L"second");
  const std::vector<unsigned char> cut(whole.begin(), whole.end() - 3);
  EXPECT_EQ(Text(cut, 1), L"") << "no NUL before the end: no text";
  EXPECT_EQ(Text(cut, 0), L"first");
  EXPECT_FALSE(LangTablesOf(whole.data(), 27).Loaded()) << "a header cut short";
  auto outside = whole;
  const std::int32_t beyond = 0x7fffff00;
  std::memcpy(&outside[20], &beyond, 4);
  EXPECT_FALSE(LangTablesOf(outside.data(), outside.size()).Loaded()) << "an offset table outside the file";
  auto farText = whole;
  std::memcpy(&farText[28 + 4], &beyond, 4);
  EXPECT_TRUE(HasText(farText, 1));
  EXPECT_EQ(Text(farText, 1), L"") << "a text outside the file";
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
