/*
 * Pins down FormatWide, which fills a wide format string from a list of text and integer
 * arguments. %s takes text; %d, %u, %x and %X take integers. It honours width, precision, '-', '*'
 * and an index such as %1:, and %% gives one percent sign. Extra arguments are ignored. A
 * specifier with no argument of its type, an unknown letter or an unfinished specifier is copied
 * unchanged.
 */
#include <gtest/gtest.h>

#include "FormatWide.h"

TEST(FormatWide, TextAndNumbers) {
  EXPECT_EQ(FormatWide(L"Welcome to the %s Setup Wizard", {L"Quorvel Palvo Recorder"}),
            L"Welcome to the Quorvel Palvo Recorder Setup Wizard");
  EXPECT_EQ(FormatWide(L"%s %s", {L"Quorvel Palvo Recorder", L"4.5.0.0"}), L"Quorvel Palvo Recorder 4.5.0.0");
  EXPECT_EQ(FormatWide(L"step %d of %d", {12, 13}), L"step 12 of 13");
  // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int.
  EXPECT_EQ(FormatWide(L"%d", {-2147483647 - 1}), L"-2147483648");
  EXPECT_EQ(FormatWide(L"\x5B89\x88C5 %s", {L"\x5F55\x97F3"}), L"\x5B89\x88C5 \x5F55\x97F3");
}

TEST(FormatWide, SurplusArgumentsAreIgnored) {
  EXPECT_EQ(FormatWide(L"%s", {L"one", L"two", 3}), L"one");
  EXPECT_EQ(FormatWide(L"no specifier", {L"one"}), L"no specifier");
}

TEST(FormatWide, WidthPrecisionIndexAndCase) {
  struct Case {
    const wchar_t* format;
    std::wstring expected;
  } cases[] = {
      {L"[%5d]", L"[   42]"},    {L"[%-5d]", L"[42   ]"},   {L"[%.4d]", L"[0042]"},
      {L"[%6.3d]", L"[   042]"}, {L"[%x]", L"[2A]"},        {L"[%.4X]", L"[002A]"},
      {L"[%u]", L"[42]"},        {L"[%D]", L"[42]"},        {L"100%%", L"100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWide(c.format, {42}), c.expected) << c.format;
  // '*' takes the width from the next argument: 3 pads 42 to " 42", and 4 with '-' pads 7 to "7
  // ".
  EXPECT_EQ(FormatWide(L"[%*d|%-*d]", {3, 42, 4, 7}), L"[ 42|7   ]");
  EXPECT_EQ(FormatWide(L"%.3d", {-5}), L"-005");
  // %u and %x read the same 32 bits as unsigned, so -1 becomes 4294967295 and FFFFFFFF, with hex
  // letters in upper case.
  EXPECT_EQ(FormatWide(L"%u", {-1}), L"4294967295");
  EXPECT_EQ(FormatWide(L"%x", {-1}), L"FFFFFFFF");
  EXPECT_EQ(FormatWide(L"[%.3s|%6s|%-6s]", {L"abcdef", L"ab", L"cd"}), L"[abc|    ab|cd    ]");
  // %1:s gives b and %0:s gives a; the plain %s then takes the argument after the last one used,
  // index 1, so b again.
  EXPECT_EQ(FormatWide(L"%1:s %0:s %s", {L"a", L"b"}), L"b a b");
}

TEST(FormatWide, SpecifiersThatCannotBeAppliedStayAsWritten) {
  EXPECT_EQ(FormatWide(L"%s and %s", {L"one"}), L"one and %s");
  EXPECT_EQ(FormatWide(L"%d", {L"text"}), L"%d");
  EXPECT_EQ(FormatWide(L"%s", {7}), L"%s");
  EXPECT_EQ(FormatWide(L"%q %s", {L"x"}), L"%q x");
  EXPECT_EQ(FormatWide(L"50%", {}), L"50%");
  EXPECT_EQ(FormatWide(L"%5", {1}), L"%5");
}
