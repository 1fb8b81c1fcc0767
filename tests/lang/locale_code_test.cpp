// The locale mapping and the U3_ENV_LANGUAGE rules.
#include <gtest/gtest.h>

#include <set>

#include "FakeLanguageSystem.h"
#include "LocaleCode.h"

namespace {

TEST(LanguageCodeOfLangId, MapsIdentifiers) {
  const struct {
    std::int64_t id;
    const char* code;
  } cases[] = {
      {2052, "cz"}, {4100, "cz"}, {1028, "x1"}, {3076, "x1"}, {5124, "x1"}, {1033, "en"},
      {13321, "en"}, {1041, "ja"}, {1029, "cs"}, {1046, "pt"}, {2070, "pp"}, {1072, "sx"},
      {1076, "zh"}, {9275, "se"}, {4122, "hr"}, {7194, "sr"}, {1153, "mi"}, {16385, "ar"},
      {1050, ""},   {1024, ""},   {0, ""},      {4, ""},      {2052 + 65536, ""}, {-2052, ""},
      {1033 + 32 * 1024, ""},  // a sub-language beyond any row
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeOfLangId(c.id), c.code) << c.id;
}

TEST(LanguageCodeOfLangId, ListsOneHundredSixtyIdentifiersAndSeventyNineCodes) {
  int identifiers = 0;
  std::set<std::string> codes;
  for (std::int64_t id = 0; id <= 0xFFFF; ++id) {
    const std::string code = LanguageCodeOfLangId(id);
    if (code.empty()) continue;
    ++identifiers;
    codes.insert(code);
  }
  EXPECT_EQ(identifiers, 160);
  EXPECT_EQ(codes.size(), 79u);
}

TEST(StrToInt, AcceptsThePlatformsIntegerForms) {
  const struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"2052", true, 2052},   {"$804", true, 2052},   {"0x804", true, 2052},  {"0X804", true, 2052},
      {" 2052", true, 2052},  {"   +2052", true, 2052}, {"-2052", true, -2052}, {"-$804", true, -2052},
      {"$7FFFFFFF", true, 2147483647}, {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1}, {"0", true, 0}, {"007", true, 7},
      {"2052 ", false, 0},    {"abc", false, 0},       {"", false, 0},        {" ", false, 0},
      {"$", false, 0},        {"0x", false, 0},        {"+-1", false, 0},     {"2147483648", false, 0},
      {"$80000000", true, -2147483647 - 1}, {"$FFFFFFFF", true, -1}, {"$100000000", false, 0},
      {"\t2052", false, 0},   {"20x52", false, 0},   {"12a", false, 0},
      {"$80g", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(StrToInt(c.text, value), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
  }
}

TEST(LocaleLanguageCode, FollowsTheSystemLanguage) {
  const struct {
    std::uint16_t id;
    const char* code;
  } cases[] = {{2052, "cz"}, {4100, "cz"}, {1028, "x1"}, {3076, "x1"}, {5124, "x1"}, {1033, "en"},
               {1041, "ja"}, {1031, "de"}, {1050, ""},   {1024, ""},   {0, ""}};
  for (const auto& c : cases) {
    tFakeLanguageSystem system;
    system.LangId = c.id;
    EXPECT_EQ(LocaleLanguageCode(system), c.code) << c.id;
  }
}

TEST(LocaleLanguageCode, TakesAnIdentifierFromTheEnvironment) {
  const struct {
    std::string variable;
    std::uint16_t systemId;
    const char* code;
  } cases[] = {
      {"2052", 1033, "cz"},
      {"$804", 1033, "cz"},
      {"0x804", 1033, "cz"},
      {" 2052", 1033, "cz"},
      {"1033", 2052, "en"},
      {"2052 ", 1033, "en"},  // ignored: the system's identifier stays
      {"abc", 1033, "en"},
      {"", 2052, "cz"},
      {"67588", 1033, ""},  // 2052 + 65536 is not cut to 16 bits
      {"-1", 2052, ""},
      {std::string(250, ' ') + "2052", 1033, "cz"},  // 254 characters: used
      {std::string(251, ' ') + "2052", 1033, "en"},  // 255 characters: ignored
      {std::string(400, ' ') + "2052", 1033, "en"},
  };
  for (const auto& c : cases) {
    tFakeLanguageSystem system;
    system.LangId = c.systemId;
    system.LanguageVariable = c.variable;
    EXPECT_EQ(LocaleLanguageCode(system), c.code) << "'" << c.variable << "' (" << c.variable.size() << ")";
  }
}

}  // namespace
