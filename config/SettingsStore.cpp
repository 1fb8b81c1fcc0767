/*
 * Wraps one TSettingsKey and turns its byte-level values into text, flags and integers. Each read
 * first checks that the value exists, giving the caller's default if not, then reads with the size
 * and type the key reports. Each write encodes the bytes itself and drops any failure. OpenStore
 * must run first: without an open key every read gives the caller's default and every write is
 * dropped.
 */
#include "SettingsStore.h"

#include <vector>

TSettingsStore::TSettingsStore(std::unique_ptr<TSettingsKey> key) : FKey(std::move(key)) {}

bool TSettingsStore::OpenStore() {
  try {
    const bool existed = FKey->Exists();
    FKey->OpenOrCreate();  // a key that cannot be opened leaves every operation to its fallback
    return existed;
  } catch (...) {
    return false;
  }
}

bool TSettingsStore::ValueExists(const std::wstring& name) {
  std::uint32_t type = 0, size = 0;
  return FKey->QueryValue(name, type, size);
}

std::wstring TSettingsStore::ReadStringValue(const std::wstring& name,
                                             const std::wstring& defaultValue) {
  try {
    if (!ValueExists(name)) return defaultValue;
    std::uint32_t type = 0, size = 0;
    // Queried again for type and size, since ValueExists discards them.
    if (!FKey->QueryValue(name, type, size)) return std::wstring();
    if (type != rvtString && type != rvtExpandString) return std::wstring();
    // A 1-byte string would give 1/2 = 0 loop passes; raising it to 2 reads that byte as one unit.
    // Otherwise an odd trailing byte is dropped: 7 bytes give 3 units.
    if (size == 1) size = 2;
    std::vector<std::uint8_t> data;
    if (!FKey->ReadValue(name, size, type, data)) return std::wstring();
    std::wstring text;
    for (std::size_t i = 0; i < size / 2; ++i) {
      // Bytes past what was read count as 0, which ends the text, so a short read just ends it
      // early.
      const std::uint8_t low = 2 * i < data.size() ? data[2 * i] : 0;
      const std::uint8_t high = 2 * i + 1 < data.size() ? data[2 * i + 1] : 0;
      const wchar_t unit = wchar_t(low | (high << 8));
      if (unit == 0) break;
      text += unit;
    }
    return text;
  } catch (...) {
    return std::wstring();
  }
}

void TSettingsStore::WriteStringValue(const std::wstring& name, const std::wstring& value) {
  try {
    std::vector<std::uint8_t> data;
    data.reserve((value.size() + 1) * 2);
    for (wchar_t unit : value) {
      data.push_back(std::uint8_t(unit & 0xff));
      data.push_back(std::uint8_t((unit >> 8) & 0xff));
    }
    data.push_back(0);
    data.push_back(0);
    FKey->WriteValue(name, rvtString, data);
  } catch (...) {
  }
}

std::int32_t TSettingsStore::ReadDword(const std::wstring& name) {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  // Capacity 4: a larger value fails the read and gives 0, while fewer bytes are assembled
  // little-endian as far as they go, e.g. FF FF FF FF gives -1 and 2A 00 gives 42.
  if (!FKey->ReadValue(name, 4, type, data) || type != rvtDword) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < data.size(); ++i) value |= std::uint32_t(data[i]) << (8 * i);
  return std::int32_t(value);
}

void TSettingsStore::WriteDword(const std::wstring& name, std::int32_t value) {
  try {
    const std::uint32_t bits = std::uint32_t(value);
    const std::vector<std::uint8_t> data = {std::uint8_t(bits), std::uint8_t(bits >> 8),
                                            std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
    FKey->WriteValue(name, rvtDword, data);
  } catch (...) {
  }
}

bool TSettingsStore::ReadBoolValue(const std::wstring& name, bool defaultValue) {
  try {
    if (!ValueExists(name)) return defaultValue;
    return ReadDword(name) != 0;
  } catch (...) {
    return false;
  }
}

void TSettingsStore::WriteBoolValue(const std::wstring& name, bool value) {
  WriteDword(name, value ? 1 : 0);
}

std::int32_t TSettingsStore::ReadIntValue(const std::wstring& name, std::int32_t defaultValue) {
  try {
    if (!ValueExists(name)) return defaultValue;
    return ReadDword(name);
  } catch (...) {
    return 0;
  }
}

void TSettingsStore::WriteIntValue(const std::wstring& name, std::int32_t value) {
  WriteDword(name, value);
}
