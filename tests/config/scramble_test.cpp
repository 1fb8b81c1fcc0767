#include "PasswordScramble.h"
#include "TUtils.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <set>

namespace {

bool IsUpperHex(const std::wstring& text) {
  for (wchar_t c : text) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))) return false;
  }
  return true;
}

int PairAt(const std::wstring& text, std::size_t pair) {
  return std::stoi(text.substr(pair * 2, 2), nullptr, 16);
}

}  // namespace

TEST(ScramblePassword, RoundTripsAsciiPasswordsForAnyKey) {
  const std::wstring keys[] = {SettingsPasswordKey, DefaultScrambleKey, L"k", L"~ !", L"0123456789ABCDEF"};
  std::wstring allAscii;
  for (wchar_t c = 1; c < 128; ++c) allAscii += c;
  const std::wstring passwords[] = {L"a", L"secret", L"P@ss w0rd!", allAscii, std::wstring(40, L'z')};
  for (const auto& key : keys) {
    for (const auto& password : passwords) {
      for (int repeat = 0; repeat < 20; ++repeat) {
        const std::wstring scrambled = TUtils::ScramblePassword(password, key);
        ASSERT_EQ(scrambled.size(), 2 + 2 * password.size());
        ASSERT_TRUE(IsUpperHex(scrambled));
        ASSERT_EQ(TUtils::UnscramblePassword(scrambled, key), password);
      }
    }
  }
}

TEST(ScramblePassword, ChainsEachCharacterWithTheCyclingKey) {
  // s(j) = ((s(j-1) + u(j)) mod 255) xor k(j), key used from its first character again.
  const std::wstring key = L"AbC";
  const std::wstring password = L"zzzzzzzz";
  const std::wstring scrambled = TUtils::ScramblePassword(password, key);
  for (std::size_t j = 1; j <= password.size(); ++j) {
    const int expected = ((PairAt(scrambled, j - 1) + password[j - 1]) % 255) ^ key[(j - 1) % 3];
    EXPECT_EQ(PairAt(scrambled, j), expected) << j;
  }
}

TEST(ScramblePassword, EmptyPasswordGivesOnlyTheStartByte) {
  const std::wstring scrambled = TUtils::ScramblePassword(L"", SettingsPasswordKey);
  EXPECT_EQ(scrambled.size(), 2u);
  EXPECT_TRUE(IsUpperHex(scrambled));
}

TEST(ScramblePassword, TheStartByteVaries) {
  std::set<std::wstring> texts;
  for (int i = 0; i < 40; ++i) texts.insert(TUtils::ScramblePassword(L"same", SettingsPasswordKey));
  EXPECT_GT(texts.size(), 1u);
  for (const auto& text : texts) EXPECT_EQ(TUtils::UnscramblePassword(text, SettingsPasswordKey), L"same");
}

TEST(UnscramblePassword, DecodesHandWorkedTexts) {
  // Key "k" (0x6B). Start 0x10, 'A' (0x41): (0x10 + 0x41) xor 0x6B = 0x3A.
  // Start 0xF0, 'z' (0x7A): (0xF0 + 0x7A) mod 255 = 0x6B, xor 0x6B = 0x00.
  const struct {
    const wchar_t* scrambled;
    const wchar_t* password;
  } cases[] = {
      {L"103A", L"A"},
      {L"103a", L"A"},     // lower-case digits
      {L"F000", L"z"},     // the sum wrapped at 255
      {L"103A7", L"A"},    // a lone last digit is never read
      {L"103", L"X"},      // length 3: one character from the single digit 3 (3 xor 0x6B = 0x68)
      {L"10", L""},        // no pair at position 3
      {L"1", L""},
      {L"", L""},
      {L"103AZZ", L""},    // not hexadecimal
      {L"103A 1", L""},    // a blank
      {L"10-1", L""},      // a sign
      {L"G03A", L""},      // the start byte itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TUtils::UnscramblePassword(c.scrambled, L"k"), c.password) << c.scrambled;
  }
}

TEST(UnscramblePassword, BytesAbove127ComeBackThroughTheAnsiCodePage) {
  const std::wstring password = L"caf\x00e9";
  EXPECT_EQ(TUtils::UnscramblePassword(TUtils::ScramblePassword(password, L"key"), L"key"), password);
}

TEST(ScramblePassword, AnEmptyKeyIsTheDefaultKeyInBothDirections) {
  const std::wstring viaEmpty = TUtils::ScramblePassword(L"hunter2hunter2", L"");
  EXPECT_EQ(TUtils::UnscramblePassword(viaEmpty, DefaultScrambleKey), L"hunter2hunter2");
  const std::wstring viaDefault = TUtils::ScramblePassword(L"hunter2hunter2", DefaultScrambleKey);
  EXPECT_EQ(TUtils::UnscramblePassword(viaDefault, L""), L"hunter2hunter2");
  EXPECT_EQ(TUtils::UnscramblePassword(L"7F00112233", L""),
            TUtils::UnscramblePassword(L"7F00112233", DefaultScrambleKey));
}

TEST(ScrambleKeys, HaveTheirFixedLengthsOfPrintableAscii) {
  EXPECT_EQ(SettingsPasswordKey.size(), 10u);
  EXPECT_EQ(DefaultScrambleKey.size(), 7u);
  for (wchar_t c : SettingsPasswordKey + DefaultScrambleKey) EXPECT_TRUE(c >= 0x20 && c < 0x7f);
}
