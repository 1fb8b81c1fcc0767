// accpal.dll: the Palvo client's automation library, an in-process COM server that
// registers its one class under HKEY_CLASSES_ROOT and removes exactly that again.
#include <windows.h>
#include <olectl.h>

#include <new>
#include <string>
#include <vector>

#include "PalvoAccess.h"

namespace {

HINSTANCE ModuleInstance = nullptr;
LONG ObjectCount = 0;  // live objects
LONG LockCount = 0;    // IClassFactory::LockServer locks

const ULONG LibraryVersion = 0x00040005;

// One registry value that registration writes under HKEY_CLASSES_ROOT. An empty value
// name is the key's default value.
struct TRegistryEntry {
  std::wstring key;
  std::wstring valueName;
  std::wstring data;
};

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(ModuleInstance, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// Everything registration writes, parents before their subkeys.
std::vector<TRegistryEntry> RegistryEntries(const std::wstring& modulePath) {
  const std::wstring classKey = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
  const std::wstring description = L"Palvo Access";
  return {
      {classKey, L"", description},
      {classKey + L"\\InprocServer32", L"", modulePath},
      {classKey + L"\\InprocServer32", L"ThreadingModel", L"Both"},
      {classKey + L"\\ProgID", L"", PALVO_ACCESS_PROGID},
      {PALVO_ACCESS_PROGID, L"", description},
      {PALVO_ACCESS_PROGID L"\\CLSID", L"", PALVO_ACCESS_CLSID_TEXT},
  };
}

bool WriteEntry(const TRegistryEntry& entry) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, entry.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD size = static_cast<DWORD>((entry.data.size() + 1) * sizeof(wchar_t));
  LONG result = RegSetValueExW(key, entry.valueName.empty() ? nullptr : entry.valueName.c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(entry.data.c_str()), size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// Removes the entry's value; a value or key that is already gone is fine.
bool RemoveEntryValue(const TRegistryEntry& entry) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(HKEY_CLASSES_ROOT, entry.key.c_str(), 0, KEY_SET_VALUE, &key);
  if (result == ERROR_FILE_NOT_FOUND) return true;
  if (result != ERROR_SUCCESS) return false;
  result = RegDeleteValueW(key, entry.valueName.empty() ? nullptr : entry.valueName.c_str());
  RegCloseKey(key);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

// Deletes the key when nothing but what we wrote was in it, so that values or subkeys
// that others added survive.
bool RemoveKeyIfEmpty(const std::wstring& keyPath) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key);
  if (result == ERROR_FILE_NOT_FOUND) return true;
  if (result != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  if (subkeys != 0 || values != 0) return true;
  result = RegDeleteKeyW(HKEY_CLASSES_ROOT, keyPath.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

class TPalvoAccess : public IPalvoAccess {
public:
  TPalvoAccess() { InterlockedIncrement(&ObjectCount); }
  virtual ~TPalvoAccess() { InterlockedDecrement(&ObjectCount); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPalvoAccess)) {
      *object = static_cast<IPalvoAccess*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetVersion(ULONG* version) override {
    if (!version) return E_POINTER;
    *version = LibraryVersion;
    return S_OK;
  }

private:
  LONG references_ = 1;
};

// The one class factory; it lives as long as the module and is not counted as an object.
class TClassFactory : public IClassFactory {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    TPalvoAccess* access = new (std::nothrow) TPalvoAccess();
    if (!access) return E_OUTOFMEMORY;
    HRESULT result = access->QueryInterface(iid, object);
    access->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&LockCount);
    else
      InterlockedDecrement(&LockCount);
    return S_OK;
  }
};

TClassFactory ClassFactory;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleInstance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_PalvoAccess)) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory.QueryInterface(iid, object);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return ObjectCount == 0 && LockCount == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  for (const TRegistryEntry& entry : RegistryEntries(path))
    if (!WriteEntry(entry)) return SELFREG_E_CLASS;
  return S_OK;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  const std::vector<TRegistryEntry> entries = RegistryEntries(ModulePath());
  bool removed = true;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) removed = RemoveEntryValue(*entry) && removed;
  // Subkeys come after their parents in the table, so walking it backwards empties a key
  // before its parent is looked at.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) removed = RemoveKeyIfEmpty(entry->key) && removed;
  return removed ? S_OK : SELFREG_E_CLASS;
}
