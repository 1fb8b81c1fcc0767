#pragma once
// A settings key held in memory: the settings logic runs and is tested where there is no
// registry. It keeps each value's type and raw data, as the registry does.

#include "SettingsKey.h"

#include <map>
#include <memory>

struct TStoredValue {
  std::uint32_t type = rvtNone;
  std::vector<std::uint8_t> data;
};

// Registry value names compare without regard to ASCII letter case.
struct TValueNameLess {
  bool operator()(const std::wstring& left, const std::wstring& right) const;
};

// What the key holds; shared between the key object and whoever inspects it.
struct TMemoryKeyState {
  bool exists = false;        // the key is there before the store opens it
  bool accessDenied = false;  // opening or creating the key fails
  std::map<std::wstring, TStoredValue, TValueNameLess> values;
  std::vector<std::wstring> writes;  // names of the successful writes, in order
};

class TMemorySettingsKey : public TSettingsKey {
public:
  explicit TMemorySettingsKey(std::shared_ptr<TMemoryKeyState> state);

  bool Exists() override;
  bool OpenOrCreate() override;
  bool QueryValue(const std::wstring& name, std::uint32_t& type, std::uint32_t& size) override;
  bool ReadValue(const std::wstring& name, std::uint32_t capacity, std::uint32_t& type,
                 std::vector<std::uint8_t>& data) override;
  bool WriteValue(const std::wstring& name, std::uint32_t type,
                  const std::vector<std::uint8_t>& data) override;

private:
  std::shared_ptr<TMemoryKeyState> FState;
  bool FOpen = false;
};
