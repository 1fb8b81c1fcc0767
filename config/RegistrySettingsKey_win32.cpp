/*
 * Implements TSettingsKey on the Windows registry. Exists probes the key with a handle it closes
 * at once, while OpenOrCreate keeps one handle in FKey. The value calls work only through that
 * handle, so they all fail until OpenOrCreate has succeeded.
 */
#include "RegistrySettingsKey.h"

TRegistrySettingsKey::TRegistrySettingsKey(HKEY root, const std::wstring& path, bool ownsRoot, bool readOnly)
    : FRoot(root), FPath(path), FOwnsRoot(ownsRoot), FReadOnly(readOnly) {}

TRegistrySettingsKey::~TRegistrySettingsKey() {
  if (FKey) RegCloseKey(FKey);
  // The root is closed only when ownership was handed over; a borrowed root is left open for its
  // owner.
  if (FOwnsRoot && FRoot) RegCloseKey(FRoot);
}

bool TRegistrySettingsKey::Exists() {
  HKEY probe = nullptr;
  if (!FRoot) return false;
  const REGSAM readRights = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
  if (RegOpenKeyExW(FRoot, FPath.c_str(), 0, readRights, &probe) != ERROR_SUCCESS) return false;
  RegCloseKey(probe);
  return true;
}

bool TRegistrySettingsKey::OpenOrCreate() {
  HKEY key = nullptr;
  if (!FRoot) return false;
  // A read-only key is only opened, so a missing key stays missing; otherwise the key is created,
  // along with any missing keys on the path.
  if (FReadOnly ? RegOpenKeyExW(FRoot, FPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS
                : RegCreateKeyExW(FRoot, FPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The old handle is replaced only after the new open succeeded, so a failed reopen leaves the
  // earlier key usable.
  if (FKey) RegCloseKey(FKey);
  FKey = key;
  return true;
}

bool TRegistrySettingsKey::QueryValue(const std::wstring& name, std::uint32_t& type,
                                      std::uint32_t& size) {
  if (!FKey) return false;
  DWORD valueType = 0, valueSize = 0;
  if (RegQueryValueExW(FKey, name.c_str(), nullptr, &valueType, nullptr, &valueSize) !=
      ERROR_SUCCESS) {
    return false;
  }
  type = valueType;
  size = valueSize;
  return true;
}

bool TRegistrySettingsKey::ReadValue(const std::wstring& name, std::uint32_t capacity,
                                     std::uint32_t& type, std::vector<std::uint8_t>& data) {
  if (!FKey) return false;
  // One spare byte so that an empty buffer still has an address to hand over.
  std::vector<std::uint8_t> buffer(std::size_t(capacity) + 1);
  // A value larger than capacity makes the call fail, so this returns false rather than cut-off
  // data.
  DWORD valueType = 0, valueSize = capacity;
  if (RegQueryValueExW(FKey, name.c_str(), nullptr, &valueType, buffer.data(), &valueSize) !=
      ERROR_SUCCESS) {
    return false;
  }
  type = valueType;
  data.assign(buffer.begin(), buffer.begin() + valueSize);
  return true;
}

bool TRegistrySettingsKey::WriteValue(const std::wstring& name, std::uint32_t type,
                                      const std::vector<std::uint8_t>& data) {
  if (!FKey || FReadOnly) return false;
  return RegSetValueExW(FKey, name.c_str(), 0, type, data.data(), DWORD(data.size())) ==
         ERROR_SUCCESS;
}
