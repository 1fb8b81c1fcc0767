// The language manager against the generated language files and crafted ones.
#include <gtest/gtest.h>

#include "FakeLanguageSystem.h"
#include "langText.h"

namespace {

// A system with both generated language files.
tFakeLanguageSystem SystemWithBothFiles(std::uint16_t langId = 1033) {
  tFakeLanguageSystem system;
  system.AddFile("LANG_EN", RealLangFile("LANG_EN"));
  system.AddFile("LANG_CZ", RealLangFile("LANG_CZ"));
  system.LangId = langId;
  return system;
}

// The locale is passed but not used here: the constructor loads English, and only
// SelectLanguage("") consults the locale.
TEST(LanguageManager, StartsInEnglish) {
  const tFakeLanguageSystem system = SystemWithBothFiles(2052);
  const tLanguageManager manager(system);
  EXPECT_EQ(manager.CurrentCode(), "en");
  EXPECT_EQ(manager.CurrentCultureName(), "en");
  EXPECT_EQ(manager.CurrentNumber(), 0);
  EXPECT_EQ(manager.CurrentPrimaryLanguage(), 0x09);
  EXPECT_FALSE(manager.RightToLeft());
  EXPECT_EQ(manager.GetText(5), L"Next");
  EXPECT_TRUE(manager.Tokens().empty());
}

// The environment value, when set, wins over the system identifier: 1033 with "2052" gives cz, and
// 2052 with "1033" gives en. A locale that maps to no code, or to a code with no LANG_ file,
// leaves the manager in en.
TEST(LanguageManager, EmptyCodeSelectsTheLanguageOfTheLocale) {
  struct Case {
    std::uint16_t langId;
    const char* variable;
    const char* code;
  } cases[] = {{2052, nullptr, "cz"}, {4100, nullptr, "cz"}, {1033, "2052", "cz"},
               {2052, "1033", "en"}, {1050, nullptr, "en"}, {1041, nullptr, "en"}};
  for (const Case& c : cases) {
    tFakeLanguageSystem system = SystemWithBothFiles(c.langId);
    if (c.variable) system.LanguageVariable = c.variable;
    tLanguageManager manager(system);
    manager.SelectLanguage("");
    EXPECT_EQ(manager.CurrentCode(), c.code) << c.langId;
  }
}

TEST(LanguageManager, ChineseTakesTheRowOfCz) {
  const tFakeLanguageSystem system = SystemWithBothFiles();
  tLanguageManager manager(system);
  manager.SelectLanguage("cz");
  EXPECT_EQ(manager.CurrentCode(), "cz");
  EXPECT_EQ(manager.CurrentCultureName(), "zh-Hans");
  EXPECT_EQ(manager.CurrentNumber(), 11);
  EXPECT_EQ(manager.CurrentPrimaryLanguage(), 0x04);
  EXPECT_EQ(manager.GetText(5), L"下一步");
  EXPECT_EQ(manager.GetText(18), L"压缩录音文件为: ");
  // ID 0 has no text in either file, and 56 lies above the highest ID, 55, so both read empty even
  // after the English fallback.
  EXPECT_EQ(manager.GetText(0), L"");
  EXPECT_EQ(manager.GetText(1), L"English");
  EXPECT_EQ(manager.GetText(56), L"");
}

TEST(LanguageManager, CodesWithoutARowOrAFileChangeNothing) {
  for (const char* start : {"en", "cz"}) {
    const tFakeLanguageSystem system = SystemWithBothFiles();
    tLanguageManager manager(system);
    manager.SelectLanguage(start);
    const std::wstring next = manager.GetText(5);
    // Codes compare case-sensitively ("CZ", "EN"). A code with no LANG_ resource, or too short
    // like "c", leaves the current code and the loaded texts as they were.
    for (const char* code : {"CZ", "zh", "EN", "x1", "ja", "de", "WW", "xx", "c"}) {
      manager.SelectLanguage(code);
      EXPECT_EQ(manager.CurrentCode(), start) << code;
      EXPECT_EQ(manager.GetText(5), next) << code;
    }
  }
}

TEST(LanguageManager, RowPropertiesComeFromTheFirstRowWithTheCode) {
  struct Case {
    const char* code;
    const char* cultureName;
    std::int32_t number;
    std::int32_t primary;
    bool rightToLeft;
  } cases[] = {{"pt", "pt-BR", 5, 0x16, false}, {"pp", "pt", 28, 0x16, false},
               {"ar", "ar", 27, 0x01, true},    {"x1", "zh-Hant", 18, 0x04, false},
               {"WW", "WW", 99, 0, false}};
  for (const Case& c : cases) {
    tFakeLanguageSystem system = SystemWithBothFiles();
    // Each code gets the English file under its own name, so the load succeeds and only the row
    // properties differ between cases.
    system.AddFile(std::string("LANG_") + c.code, RealLangFile("LANG_EN"));
    tLanguageManager manager(system);
    manager.SelectLanguage(c.code);
    EXPECT_EQ(manager.CurrentCode(), c.code);
    EXPECT_EQ(manager.CurrentCultureName(), c.cultureName) << c.code;
    EXPECT_EQ(manager.CurrentNumber(), c.number) << c.code;
    EXPECT_EQ(manager.CurrentPrimaryLanguage(), c.primary) << c.code;
    EXPECT_EQ(manager.RightToLeft(), c.rightToLeft) << c.code;
  }
}

TEST(LanguageManager, MissingOrUndecodableTextsFallBackToEnglish) {
  tFakeLanguageSystem system = SystemWithBothFiles();
  // IDs 0 to 7: 5 empty, 6 malformed, 7 without a text; IDs above 7 are missing entirely.
  system.AddFile("LANG_CZ", MakeLangFile({std::nullopt, std::string("English"), std::string("a"),
                                          std::string("b"), std::string("c"), std::string(""),
                                          std::string("\xE4\xB8"), std::nullopt}));
  tLanguageManager manager(system);
  manager.SelectLanguage("cz");
  EXPECT_EQ(manager.CurrentCode(), "cz");
  EXPECT_EQ(manager.GetText(4), L"c");
  EXPECT_EQ(manager.GetText(5), L"Next");
  EXPECT_EQ(manager.GetText(6), L"Exit");
  EXPECT_EQ(manager.GetText(7), L"Install");
  EXPECT_EQ(manager.GetText(55), L"TIPS:Vista or Win7 can not change record folder");
  // English has no text for 0 and neither file reaches 200, so the fallback also ends empty.
  EXPECT_EQ(manager.GetText(0), L"");
  EXPECT_EQ(manager.GetText(200), L"");
}

TEST(LanguageManager, WithoutEnglishFileAnswersAsterisksUntilALoad) {
  tFakeLanguageSystem system;
  system.AddFile("LANG_CZ", RealLangFile("LANG_CZ"));
  system.LangId = 1033;
  tLanguageManager manager(system);
  // Without an English file, every ID reads as asterisks, 0 and 255 included, until some language
  // loads.
  for (std::uint8_t id : {0, 5, 55, 255}) EXPECT_EQ(manager.GetText(id), L"*******");
  manager.SelectLanguage("");  // the locale says English, which is missing
  EXPECT_EQ(manager.GetText(5), L"*******");
  manager.SelectLanguage("cz");
  EXPECT_EQ(manager.GetText(5), L"下一步");
  // Once a file is loaded, an ID with no text reads empty rather than asterisks, because there is
  // no English to fall back on.
  EXPECT_EQ(manager.GetText(0), L"");  // and no fallback
}

TEST(LanguageManager, GetTextConvertsLineBreaks) {
  tFakeLanguageSystem system;
  // The C++ literal holds one|two\|three: a bare bar becomes a carriage return, and a backslash
  // before a bar leaves a literal bar.
  system.AddFile("LANG_EN", MakeLangFile({std::nullopt, std::string("one|two\\|three")}));
  const tLanguageManager manager(system);
  EXPECT_EQ(manager.GetText(1), L"one\rtwo|three");
}

TEST(LanguageManager, TokensAreTheLinesOfTheTokensResource) {
  tFakeLanguageSystem system = SystemWithBothFiles();
  // The explicit length keeps the embedded NUL and the text after it in the resource. Lines end at
  // the NUL, and CR LF, a lone CR or a lone LF each end one line, so "\n\n" yields an empty line.
  const std::string tokens("a\r\nb\rc\n\nd\0ignored", 18);
  system.AddFile("TOKENS", std::vector<unsigned char>(tokens.begin(), tokens.end()));
  const tLanguageManager manager(system);
  EXPECT_EQ(manager.Tokens(), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

// Bars become CR first, then a backslash followed by CR becomes a bar. So a\|b goes a\<CR>b and
// then a|b, a backslash already followed by a CR also turns into a bar, and \\| goes \\<CR> and
// then \|.
TEST(ConvertLineBreaks, ReplacesBarsThenEscapedBars) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"", L""},
      {L"plain", L"plain"},
      {L"a|b", L"a\rb"},
      {L"||", L"\r\r"},
      {L"a\\|b", L"a|b"},
      {L"a\\\rb", L"a|b"},
      {L"\\\\|", L"\\|"},
      {L"a\\b", L"a\\b"},
      {L"|x\\|", L"\rx|"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertLineBreaks(c.in), c.out) << c.in;
}

TEST(LanguageTable, HasThirtyTwoRowsWithEnglishAsNumberZero) {
  int rowsWithNumberZero = 0;
  // Exactly one of the 32 rows, index 9 ("en"), carries number 0; the last row, "xx", carries
  // 1000.
  for (const tLangRec& row : LanguageTable) rowsWithNumberZero += row.Number == 0;
  EXPECT_EQ(rowsWithNumberZero, 1);
  EXPECT_STREQ(LanguageTable[9].Code, "en");
  EXPECT_EQ(LanguageTable[9].Number, 0);
  EXPECT_STREQ(LanguageTable[2].Code, "cz");
  EXPECT_STREQ(LanguageTable[31].Code, "xx");
  EXPECT_EQ(LanguageTable[31].Number, 1000);
}

TEST(ProductName, IsTheProductName) { EXPECT_STREQ(ProductNameW, L"Quorvel Palvo Recorder"); }

}  // namespace
