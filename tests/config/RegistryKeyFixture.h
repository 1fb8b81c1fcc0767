#pragma once
// The test key in the Windows registry: the recorder's own key under HKEY_CURRENT_USER
// (every Wine test program runs in a prefix of its own). Each fixture starts and ends
// without the key.

#include "KeyFixture.h"
#include "RegistrySettingsKey.h"
#include "SettingsStore.h"

#include <sddl.h>
#include <windows.h>

class TRegistryKeyFixture : public TKeyFixture {
public:
  TRegistryKeyFixture() { RemoveKey(); }
  ~TRegistryKeyFixture() override { RemoveKey(); }

  std::unique_ptr<TSettingsKey> MakeKey() override {
    return std::make_unique<TRegistrySettingsKey>(HKEY_CURRENT_USER, SettingsKeyPathW);
  }

  void Plant(const std::wstring& name, std::uint32_t type,
             const std::vector<std::uint8_t>& data) override {
    HKEY key = CreateKey();
    RegSetValueExW(key, name.c_str(), 0, type, data.data(), DWORD(data.size()));
    RegCloseKey(key);
  }

  bool KeyExists() override {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  TValueMap Values() override {
    TValueMap values;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return values;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256];
      DWORD nameLength = 256, type = 0, size = 4096;
      std::vector<std::uint8_t> data(size);
      if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) !=
          ERROR_SUCCESS)
        break;
      data.resize(size);
      values[std::wstring(name, nameLength)] = TStoredValue{type, data};
    }
    RegCloseKey(key);
    return values;
  }

  // Nobody may open the key any more: a security descriptor that denies all access.
  void DenyAccess() override { SetKeySecurity(L"D:(D;;KA;;;WD)"); }

private:
  static HKEY CreateKey() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    return key;
  }

  static void SetKeySecurity(const wchar_t* sddl) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, nullptr, 0, WRITE_DAC,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                             nullptr)) {
      RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
      LocalFree(descriptor);
    }
    RegCloseKey(key);
  }

  static void RemoveKey() {
    // The owner may always change the security of a denied key, then delete it.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      SetKeySecurity(L"D:(A;;KA;;;WD)");
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPathW);
    RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKeyPathW);
  }
};
