/*
 * Turns a registry key snapshot into bytes and back. Numbers are 32-bit little-endian, byte blocks
 * and UTF-16LE text carry a length prefix, and a tree is its values (name, type, data) followed by
 * its subkeys (name, tree), recursively. EncodeKeySnapshot leads with a 0 or 1 flag for whether
 * the key existed. TReader decodes with each count and size checked against the bytes left and the
 * depth limited by MaxSnapshotDepth. A decode succeeds only when every byte is used.
 */
#include "KeySnapshot.h"

namespace {

// Low byte first, so 0x01020304 becomes 04 03 02 01.
void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data) {
  PutNumber(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// The length counts bytes, twice the character count, and each unit goes low byte first. For
// example, L"A" becomes 02 00 00 00 41 00.
void PutText(std::vector<std::uint8_t>& out, const std::wstring& text) {
  PutNumber(out, static_cast<std::uint32_t>(text.size() * 2));
  for (wchar_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xff));
    out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xff));
  }
}

void PutTree(std::vector<std::uint8_t>& out, const TRegistryTree& tree) {
  PutNumber(out, static_cast<std::uint32_t>(tree.values.size()));
  for (const TRegistryValue& value : tree.values) {
    PutText(out, value.name);
    PutNumber(out, value.type);
    PutBytes(out, value.data);
  }
  PutNumber(out, static_cast<std::uint32_t>(tree.subkeys.size()));
  for (const auto& subkey : tree.subkeys) {
    PutText(out, subkey.first);
    PutTree(out, subkey.second);
  }
}

// Reads from the front of what is left; every size is checked against what is left, so that
// no sum can wrap.
class TReader {
public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit TReader(const std::vector<std::uint8_t>& bytes) : FBytes(bytes) {}
  bool AtEnd() const { return FAt == FBytes.size(); }
  std::size_t Left() const { return FBytes.size() - FAt; }

  bool Number(std::uint32_t& value) {
    if (Left() < 4) return false;
    value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(FBytes[FAt + i]) << (8 * i);
    FAt += 4;
    return true;
  }
  bool Bytes(std::vector<std::uint8_t>& data) {
    std::uint32_t size = 0;
    // Because size is compared with Left() before FAt + size is formed, a damaged length cannot
    // reach past the end.
    if (!Number(size) || size > Left()) return false;
    data.assign(FBytes.begin() + static_cast<std::ptrdiff_t>(FAt),
                FBytes.begin() + static_cast<std::ptrdiff_t>(FAt + size));
    FAt += size;
    return true;
  }
  bool Text(std::wstring& text) {
    std::uint32_t size = 0;
    // An odd byte count cannot be whole UTF-16 units and counts as damage.
    if (!Number(size) || size > Left() || size % 2 != 0) return false;
    text.clear();
    text.reserve(size / 2);
    for (std::uint32_t i = 0; i < size; i += 2)
      text += static_cast<wchar_t>(FBytes[FAt + i] | (FBytes[FAt + i + 1] << 8));
    FAt += size;
    return true;
  }
  bool Tree(TRegistryTree& tree, int depth) {
    // The root key is depth 0. Deeper nesting is treated as damage, which bounds the recursion.
    if (depth > MaxSnapshotDepth) return false;
    std::uint32_t values = 0;
    // Each value takes at least 12 bytes: a count larger than what is left is damage.
    if (!Number(values) || values > Left() / 12) return false;
    tree.values.resize(values);
    for (TRegistryValue& value : tree.values)
      if (!Text(value.name) || !Number(value.type) || !Bytes(value.data)) return false;
    std::uint32_t subkeys = 0;
    // A subkey takes at least 12 bytes: its 4-byte name length plus the two 4-byte counts of an
    // empty tree. The same bound therefore holds as for values.
    if (!Number(subkeys) || subkeys > Left() / 12) return false;
    tree.subkeys.resize(subkeys);
    for (auto& subkey : tree.subkeys)
      if (!Text(subkey.first) || !Tree(subkey.second, depth + 1)) return false;
    return true;
  }

private:
  const std::vector<std::uint8_t>& FBytes;
  std::size_t FAt = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeKeySnapshot(const TKeySnapshot& snapshot) {
  std::vector<std::uint8_t> out;
  PutNumber(out, snapshot.existed ? 1 : 0);
  if (snapshot.existed) PutTree(out, snapshot.tree);
  return out;
}

bool DecodeKeySnapshot(const std::vector<std::uint8_t>& bytes, TKeySnapshot& snapshot) {
  snapshot = TKeySnapshot();
  TReader reader(bytes);
  std::uint32_t existed = 0;
  if (!reader.Number(existed) || existed > 1) return false;
  snapshot.existed = existed == 1;
  if (snapshot.existed && !reader.Tree(snapshot.tree, 0)) return false;
  // Bytes left over after the tree make the whole snapshot invalid.
  return reader.AtEnd();
}

// A single value is encoded as the existed flag followed, when it existed, by its type and its
// data block, with nothing after them.
bool DecodeValueSnapshot(const std::vector<std::uint8_t>& bytes, TValueSnapshot& snapshot) {
  snapshot = TValueSnapshot();
  TReader reader(bytes);
  std::uint32_t existed = 0;
  if (!reader.Number(existed) || existed > 1) return false;
  snapshot.existed = existed == 1;
  if (snapshot.existed && (!reader.Number(snapshot.type) || !reader.Bytes(snapshot.data))) return false;
  return reader.AtEnd();
}
