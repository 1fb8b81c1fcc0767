// The locale mapping and the U3_ENV_LANGUAGE rules.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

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
  // The identifier is 64-bit so that values outside 16 bits can be tested: 2052 + 65536 and -2052
  // give no code rather than wrapping to 2052. Adding 32 * 1024 raises the sub-language field of
  // 1033 past every row.
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeOfLangId(c.id), c.code) << c.id;
}

TEST(LanguageCodeOfLangId, ListsOneHundredSixtyIdentifiersAndSeventyNineCodes) {
  int identifiers = 0;
  std::set<std::string> codes;
  // Walks all 65536 16-bit values. The 160 identifiers and 79 codes match IdentifiersByCode, which
  // has 79 rows.
  for (std::int64_t id = 0; id <= 0xFFFF; ++id) {
    const std::string code = LanguageCodeOfLangId(id);
    if (code.empty()) continue;
    ++identifiers;
    codes.insert(code);
  }
  EXPECT_EQ(identifiers, 160);
  EXPECT_EQ(codes.size(), 79u);
}

// Every identifier that gives a code, by code, in decimal (the form U3_ENV_LANGUAGE
// carries); every other identifier gives none.
const struct {
  const char* code;
  std::vector<std::int64_t> identifiers;
} IdentifiersByCode[] = {
    {"ar", {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385}},
    {"bg", {1026}},
    {"ca", {1027}},
    {"x1", {1028, 3076, 5124}},
    {"cz", {2052, 4100}},
    {"cs", {1029}},
    {"da", {1030}},
    {"de", {1031, 2055, 3079, 4103, 5127}},
    {"el", {1032}},
    {"en", {1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273, 12297, 13321}},
    {"es", {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490}},
    {"fi", {1035}},
    {"fr", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"he", {1037}},
    {"hu", {1038}},
    {"is", {1039}},
    {"it", {1040, 2064}},
    {"ja", {1041}},
    {"ko", {1042, 2066}},
    {"nl", {1043, 2067}},
    {"no", {1044, 2068}},
    {"pl", {1045}},
    {"pt", {1046}},
    {"pp", {2070}},
    {"ro", {1048}},
    {"ru", {1049}},
    {"sr", {2074, 3098, 6170, 7194}},
    {"hr", {4122}},
    {"bs", {5146}},
    {"sk", {1051}},
    {"sq", {1052}},
    {"sv", {1053, 2077}},
    {"th", {1054}},
    {"tr", {1055}},
    {"ur", {1056, 2080}},
    {"id", {1057}},
    {"uk", {1058}},
    {"be", {1059}},
    {"sl", {1060}},
    {"et", {1061}},
    {"lv", {1062}},
    {"lt", {1063, 2087}},
    {"fa", {1065}},
    {"vi", {1066}},
    {"hy", {1067}},
    {"az", {1068, 2092}},
    {"eu", {1069}},
    {"mk", {1071}},
    {"sx", {1072}},
    {"tn", {1074}},
    {"zh", {1076}},
    {"zu", {1077}},
    {"af", {1078}},
    {"ka", {1079}},
    {"fo", {1080}},
    {"hi", {1081}},
    {"mt", {1082}},
    {"se", {1083, 2107, 3131, 4155, 5179, 6203, 7227, 8251, 9275}},
    {"ms", {1086, 2110}},
    {"ky", {1088}},
    {"sw", {1089}},
    {"uz", {1091, 2115}},
    {"tt", {1092}},
    {"bn", {1093}},
    {"pa", {1094}},
    {"gu", {1095}},
    {"ta", {1097}},
    {"te", {1098}},
    {"kn", {1099}},
    {"ml", {1100}},
    {"mr", {1102}},
    {"sa", {1103}},
    {"mn", {1104}},
    {"cy", {1106}},
    {"my", {1109}},
    {"gl", {1110}},
    {"qu", {1131, 2155, 3179}},
    {"st", {1132}},
    {"mi", {1153}},
};

// Two rows swapped, or one identifier moved to another code, keep the totals above.
TEST(LanguageCodeOfLangId, GivesEachIdentifierItsOwnCode) {
  std::map<std::int64_t, std::string> expected;
  for (const auto& row : IdentifiersByCode)
    for (std::int64_t id : row.identifiers) expected[id] = row.code;
  // The map keeps one entry per identifier, so an identifier listed under two codes drops the
  // count below 160 and stops the test before the scan.
  ASSERT_EQ(expected.size(), 160u);
  for (std::int64_t id = 0; id <= 0xFFFF; ++id) {
    const auto found = expected.find(id);
    // Values absent from the table must give the empty code, so an extra mapping fails here as
    // surely as a wrong one.
    EXPECT_EQ(LanguageCodeOfLangId(id), found == expected.end() ? "" : found->second) << id;
  }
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
    // The value is compared only on success; on failure the test makes no claim about what it
    // holds.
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
  // No LanguageVariable is set, so the code follows the system identifier alone, and identifiers
  // without a row give the empty code.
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
    // The message prints the length because a run of hundreds of spaces cannot be told apart by
    // eye.
    EXPECT_EQ(LocaleLanguageCode(system), c.code) << "'" << c.variable << "' (" << c.variable.size() << ")";
  }
}

}  // namespace
