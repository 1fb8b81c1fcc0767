#include "md5.h"

#include <gtest/gtest.h>

// The test suite of RFC 1321, appendix A.5.
TEST(MD5Hex, MatchesTheReferenceSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(MD5Hex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5Hex, PaddingBoundariesAndHighBytes) {
  // 55, 56 and 64 bytes straddle the one- and two-block padding; bytes above 127 count as
  // unsigned. Digests from md5sum.
  EXPECT_EQ(MD5Hex(std::string(55, 'x')), "04364420e25c512fd958a70738aa8f72");
  EXPECT_EQ(MD5Hex(std::string(56, 'x')), "668a72d5ba17f08e62dabcafad6db14b");
  EXPECT_EQ(MD5Hex(std::string(64, 'x')), "c1bb4f81d892b2d57947682aeb252456");
  EXPECT_EQ(MD5Hex("\xe9\xff"), "c9781ff7b1f4dc5933478fc9bd17bcd2");
}
