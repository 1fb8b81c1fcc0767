// The journal's text and the snapshots of registry keys: what is written is read back the same,
// a writing cut short names nothing, and damage is found, never read as something else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "JournalText.h"
#include "KeySnapshot.h"

namespace {

TEST(JournalText, WhatIsWrittenIsReadBackTheSame) {
  const std::vector<TJournalLine> lines = {
      {"SETUP", {L"2", L"C:\\Program Files\\Quorvel Palvo Recorder"}},
      {"FILE", {L"C:\\a\tb\\c", L"", L"0"}},  // a tab inside a field
      {"PENDING", {L"C:\\x", std::wstring(L"\\??\\C:\\x\0\0", 11)}},  // zeros inside
      {"LINK", {L"C:\\Users\\\x6DFA\x7C60\\#\\ \\u0041", L"\xD800", L"1"}},  // non-ASCII, an unpaired surrogate, "\u" as text
      {"DONE", {}},
  };
  std::string text;
  for (const TJournalLine& line : lines) text += FormatJournalLine(line);
  for (char c : text) ASSERT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f)) << "ASCII only";
  std::vector<TJournalLine> read;
  ASSERT_TRUE(ParseJournalText(text, read));
  EXPECT_EQ(read, lines);
}

// The power lost or the process killed: a last line without its end, or the zero bytes of the
// room made ahead, were never whole lines; nothing they name was done.
TEST(JournalText, AWritingCutShortNamesNothing) {
  const std::string first = FormatJournalLine({"SETUP", {L"2", L"C:\\P"}});
  const std::string second = FormatJournalLine({"FILE", {L"C:\\P\\ogg.dll", L"", L"0"}});
  std::vector<TJournalLine> read;
  for (std::size_t cut = 0; cut < second.size(); ++cut) {
    ASSERT_TRUE(ParseJournalText(first + second.substr(0, cut) + std::string(100, '\0'), read)) << cut;
    EXPECT_EQ(read.size(), 1u) << cut;
  }
  ASSERT_TRUE(ParseJournalText(first + second + std::string(4096, '\0'), read));
  EXPECT_EQ(read.size(), 2u);
}

// A line with the right checksum for whatever it holds.
std::string Checked(const std::string& body) {
  static const char digits[] = "0123456789abcdef";
  const std::uint32_t crc = Crc32(body.data(), body.size());
  std::string line = body + "\t#";
  for (int shift = 28; shift >= 0; shift -= 4) line += digits[(crc >> shift) & 0xf];
  return line + "\n";
}

TEST(JournalText, DamageIsFoundNeverReadAsSomethingElse) {
  const std::string line = FormatJournalLine({"FILE", {L"C:\\P\\ogg.dll", L"", L"0"}});
  auto with = [&](std::size_t at, char c) {
    std::string damaged = line;
    damaged[at] = c;
    return damaged;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a byte of a path changed", with(8, 'X')},
      {"the checksum changed", with(line.size() - 3, line[line.size() - 3] == '0' ? '1' : '0')},
      {"no checksum", "FILE\tC:\\P\\ogg.dll\t\t0\n"},
      {"an escape cut off", Checked("FILE\tC:\\u00")},
      {"an escape of no kind", Checked("FILE\tC:\\x0041")},
      {"a byte no line holds", Checked("FILE\tC:\x01")},
      {"a kind of other characters", Checked("FI-LE\tC:")},
      {"something after the room made ahead", line + std::string(10, '\0') + "x"},
      {"an empty kind", FormatJournalLine({"", {}})},
      {"larger than any journal", std::string(MaxJournalTextSize + 1, 'x')},
  };
  for (const auto& c : cases) {
    std::vector<TJournalLine> read;
    EXPECT_FALSE(ParseJournalText(c.text, read)) << c.what;
  }
}

TEST(JournalText, HexadecimalAndTheChecksum) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u) << "the check value of CRC-32";
  const std::vector<std::uint8_t> bytes = {0x00, 0x7f, 0x80, 0xff};
  EXPECT_EQ(HexOfBytes(bytes), L"007f80ff");
  std::vector<std::uint8_t> read;
  ASSERT_TRUE(BytesOfHex(L"007F80ff", read));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(BytesOfHex(L"abc", read)) << "an odd number of digits";
  EXPECT_FALSE(BytesOfHex(L"0g", read));
}

TKeySnapshot SampleSnapshot() {
  TKeySnapshot snapshot;
  snapshot.existed = true;
  snapshot.tree.values = {{L"", 1, {'P', 0, 0, 0}}, {L"ThreadingModel", 1, {'B', 0, 0, 0}}, {L"n", 4, {1, 0, 0, 0}}};
  TRegistryTree server;
  server.values = {{L"", 2, {'%', 0}}};
  snapshot.tree.subkeys = {{L"InprocServer32", server}, {L"ProgID", TRegistryTree()}};
  return snapshot;
}

TEST(KeySnapshot, WhatIsWrittenIsReadBackTheSame) {
  for (const TKeySnapshot& snapshot : {SampleSnapshot(), TKeySnapshot()}) {
    TKeySnapshot read;
    ASSERT_TRUE(DecodeKeySnapshot(EncodeKeySnapshot(snapshot), read));
    EXPECT_EQ(read, snapshot);
  }
}

// The bytes the journal of earlier versions holds: 1, then the values and subkeys.
TEST(KeySnapshot, ReadsTheSnapshotsOfEarlierVersions) {
  const std::vector<std::uint8_t> earlier = {1, 0, 0, 0,  // existed
                                             1, 0, 0, 0,  // one value
                                             2, 0, 0, 0, 'v', 0, 1, 0, 0, 0, 1, 0, 0, 0, 'x',
                                             0, 0, 0, 0};  // no subkey
  TKeySnapshot read;
  ASSERT_TRUE(DecodeKeySnapshot(earlier, read));
  ASSERT_EQ(read.tree.values.size(), 1u);
  EXPECT_EQ(read.tree.values[0].name, L"v");
  EXPECT_EQ(read.tree.values[0].data, std::vector<std::uint8_t>{'x'});
  TValueSnapshot value;
  ASSERT_TRUE(DecodeValueSnapshot({1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 0}, value));
  EXPECT_EQ(value.type, 7u);
  EXPECT_FALSE(DecodeValueSnapshot({1, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 'a', 0}, value));
}

TEST(KeySnapshot, DamageIsFoundNeverReadAsSomethingElse) {
  const std::vector<std::uint8_t> good = EncodeKeySnapshot(SampleSnapshot());
  // Nested deeper than any key of the product.
  TKeySnapshot deep;
  deep.existed = true;
  TRegistryTree* level = &deep.tree;
  for (int i = 0; i <= MaxSnapshotDepth + 1; ++i) {
    level->subkeys.push_back({L"k", TRegistryTree()});
    level = &level->subkeys.back().second;
  }
  std::vector<std::uint8_t> oddText = {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'a', 0, 'b', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A size so large that the sum of where it starts and it wraps with 32 bits.
  std::vector<std::uint8_t> wrapping = {1, 0, 0, 0, 1, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 'a', 0};
  std::vector<std::uint8_t> manyValues = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"bytes left over", [&] { auto b = good; b.push_back(0); return b; }()},
      {"neither there nor missing", {2, 0, 0, 0}},
      {"nothing", {}},
      {"a text of an odd size", oddText},
      {"a size past the end that wraps", wrapping},
      {"more values than bytes", manyValues},
      {"nested too deep", EncodeKeySnapshot(deep)},
  };
  for (const auto& c : cases) {
    TKeySnapshot read;
    EXPECT_FALSE(DecodeKeySnapshot(c.bytes, read)) << c.what;
  }
}

}  // namespace
