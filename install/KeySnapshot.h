#pragma once
// A registry key as it was before an installation changed it: its values and its subkeys with
// theirs, or that there was no such key. The journal keeps it as bytes (hexadecimal in its
// line); a rollback writes the key back from it. Plain C++: encoding and decoding are tested
// natively and fed damaged bytes by the fuzzer.
//
// The bytes (numbers are 32-bit little-endian, texts UTF-16LE preceded by their size in bytes):
//   snapshot = existed [tree]          (the tree only when the key existed)
//   tree     = values-count (name type data-size data)... subkey-count (name tree)...
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TRegistryValue {
  std::wstring name;  // empty: the key's default value
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const TRegistryValue& other) const {
    return name == other.name && type == other.type && data == other.data;
  }
};

struct TRegistryTree {
  std::vector<TRegistryValue> values;
  std::vector<std::pair<std::wstring, TRegistryTree>> subkeys;
  bool operator==(const TRegistryTree& other) const { return values == other.values && subkeys == other.subkeys; }
};

struct TKeySnapshot {
  bool existed = false;
  TRegistryTree tree;
  bool operator==(const TKeySnapshot& other) const { return existed == other.existed && tree == other.tree; }
};

// How deep a snapshot's subkeys may go: the product's keys are a few levels deep; a deeper
// one is damage, and its reading would recurse without end.
const int MaxSnapshotDepth = 16;

std::vector<std::uint8_t> EncodeKeySnapshot(const TKeySnapshot& snapshot);
// False when the bytes are no snapshot: cut short, a size past their end, a text of an odd
// size, nested deeper than MaxSnapshotDepth, or bytes left over.
bool DecodeKeySnapshot(const std::vector<std::uint8_t>& bytes, TKeySnapshot& snapshot);

// One value as it was: whether there was one, its type and data (the journal of earlier
// versions of the setup kept the deletions queued for the next start so).
struct TValueSnapshot {
  bool existed = false;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};
bool DecodeValueSnapshot(const std::vector<std::uint8_t>& bytes, TValueSnapshot& snapshot);
