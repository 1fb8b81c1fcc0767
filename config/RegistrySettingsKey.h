#pragma once
// The settings key in the Windows registry.
#ifdef _WIN32

#include "SettingsKey.h"

#include <windows.h>

class TRegistrySettingsKey : public TSettingsKey {
public:
  // With `ownsRoot`, the object closes the root when it goes. A null root opens nothing. A key
  // opened `readOnly` is never made and never written.
  TRegistrySettingsKey(HKEY root, const std::wstring& path, bool ownsRoot = false, bool readOnly = false);
  ~TRegistrySettingsKey() override;
  TRegistrySettingsKey(const TRegistrySettingsKey&) = delete;
  TRegistrySettingsKey& operator=(const TRegistrySettingsKey&) = delete;

  bool Exists() override;
  bool OpenOrCreate() override;
  bool QueryValue(const std::wstring& name, std::uint32_t& type, std::uint32_t& size) override;
  bool ReadValue(const std::wstring& name, std::uint32_t capacity, std::uint32_t& type,
                 std::vector<std::uint8_t>& data) override;
  bool WriteValue(const std::wstring& name, std::uint32_t type,
                  const std::vector<std::uint8_t>& data) override;

private:
  HKEY FRoot;
  std::wstring FPath;
  bool FOwnsRoot;
  bool FReadOnly;
  HKEY FKey = nullptr;
};

#endif
