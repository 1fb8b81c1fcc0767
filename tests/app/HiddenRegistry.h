#pragma once
// Parts of the registry taken away for the life of an object and put back afterwards: the
// tests of what the setup does when Windows lacks them.
#include <windows.h>

#include <string>
#include <vector>

// A key of HKEY_LOCAL_MACHINE with everything in it, kept under a backup key meanwhile.
class THiddenMachineKey {
public:
  explicit THiddenMachineKey(const wchar_t* path) : FPath(path) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Backup);
    HKEY backup = nullptr, original = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, Backup, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &backup, nullptr);
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &original);
    FHidden = original && backup && RegCopyTreeW(original, nullptr, backup) == ERROR_SUCCESS &&
              RegDeleteTreeW(HKEY_LOCAL_MACHINE, path) == ERROR_SUCCESS;
    if (original) RegCloseKey(original);
    if (backup) RegCloseKey(backup);
  }
  ~THiddenMachineKey() {
    HKEY backup = nullptr, restored = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, Backup, 0, KEY_READ, &backup);
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, FPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &restored, nullptr);
    RegCopyTreeW(backup, nullptr, restored);
    RegCloseKey(restored);
    RegCloseKey(backup);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Backup);
  }
  THiddenMachineKey(const THiddenMachineKey&) = delete;
  THiddenMachineKey& operator=(const THiddenMachineKey&) = delete;
  bool Hidden() const { return FHidden; }

private:
  static constexpr const wchar_t* Backup = L"Software\\RzTestBackup\\HiddenKey";
  std::wstring FPath;
  bool FHidden = false;
};

// The shell's link class: without it no link object can be created.
class TShellLinkClassHidden : public THiddenMachineKey {
public:
  TShellLinkClassHidden() : THiddenMachineKey(L"Software\\Classes\\CLSID\\{00021401-0000-0000-C000-000000000046}") {}
};

// One value of a key of HKEY_CURRENT_USER, as it was stored.
class THiddenUserValue {
public:
  THiddenUserValue(const wchar_t* key, const wchar_t* name) : FKey(key), FName(name) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &FType, nullptr, &size) != ERROR_SUCCESS)
      return;
    FData.resize(size);
    FHidden = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &FType, FData.data(), &size) ==
                  ERROR_SUCCESS &&
              RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name) == ERROR_SUCCESS;
  }
  ~THiddenUserValue() {
    if (FHidden)
      RegSetKeyValueW(HKEY_CURRENT_USER, FKey.c_str(), FName.c_str(), FType, FData.data(),
                      static_cast<DWORD>(FData.size()));
  }
  THiddenUserValue(const THiddenUserValue&) = delete;
  THiddenUserValue& operator=(const THiddenUserValue&) = delete;
  bool Hidden() const { return FHidden; }

private:
  std::wstring FKey, FName;
  DWORD FType = 0;
  std::vector<BYTE> FData;
  bool FHidden = false;
};
