/*
 * Checks that ASCII text converts unchanged between narrow and wide strings, including empty text.
 */
#include <gtest/gtest.h>

#include "AnsiText.h"

TEST(AnsiText, RoundTripsPlainText) {
  EXPECT_EQ(AnsiToWide("Quorvel"), L"Quorvel");
  EXPECT_EQ(WideToAnsi(L"Quorvel"), "Quorvel");
  EXPECT_EQ(AnsiToWide(""), L"");
}
