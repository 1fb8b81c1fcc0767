#pragma once
// A test key seen from two sides: settings-key objects on it (what the store uses), and raw
// access to its values (what a registry editor would see).

#include "MemorySettingsKey.h"
#include "SettingsKey.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using TValueMap = std::map<std::wstring, TStoredValue, TValueNameLess>;

class TKeyFixture {
public:
  virtual ~TKeyFixture() = default;
  // A new key object on the test key (not yet opened).
  virtual std::unique_ptr<TSettingsKey> MakeKey() = 0;
  // Stores a value as given, creating the key when missing.
  virtual void Plant(const std::wstring& name, std::uint32_t type,
                     const std::vector<std::uint8_t>& data) = 0;
  // Whether the key exists, and every value it holds.
  virtual bool KeyExists() = 0;
  virtual TValueMap Values() = 0;
  // From now on the key can neither be opened nor created.
  virtual void DenyAccess() = 0;
};

class TMemoryKeyFixture : public TKeyFixture {
public:
  std::unique_ptr<TSettingsKey> MakeKey() override {
    return std::make_unique<TMemorySettingsKey>(state);
  }
  void Plant(const std::wstring& name, std::uint32_t type,
             const std::vector<std::uint8_t>& data) override {
    state->exists = true;
    state->values[name] = TStoredValue{type, data};
  }
  bool KeyExists() override { return state->exists; }
  TValueMap Values() override { return state->values; }
  void DenyAccess() override { state->accessDenied = true; }

  std::shared_ptr<TMemoryKeyState> state = std::make_shared<TMemoryKeyState>();
};

// Raw data of the registry encodings, for planting and comparing.
inline std::vector<std::uint8_t> TextData(const std::wstring& text) {
  std::vector<std::uint8_t> data;
  for (wchar_t unit : text) {
    data.push_back(std::uint8_t(unit & 0xff));
    data.push_back(std::uint8_t((unit >> 8) & 0xff));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

inline std::vector<std::uint8_t> DwordData(std::uint32_t value) {
  return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
          std::uint8_t(value >> 24)};
}

inline TStoredValue Text(const std::wstring& text) { return {rvtString, TextData(text)}; }
inline TStoredValue Dword(std::uint32_t value) { return {rvtDword, DwordData(value)}; }

inline bool operator==(const TStoredValue& a, const TStoredValue& b) {
  return a.type == b.type && a.data == b.data;
}
