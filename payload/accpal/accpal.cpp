// accpal.dll: the Palvo client's automation library, an in-process COM server that
// registers its one class machine-wide and removes exactly that again, and only while the
// registration names this copy of the library.
#include <windows.h>
#include <olectl.h>

#include <new>
#include <string>
#include <vector>

#include "ExportGuard.h"
#include "PalvoAccess.h"

static_assert(accpal::OutOfMemory == E_OUTOFMEMORY && accpal::Unexpected == E_UNEXPECTED,
              "the guard's codes are the HRESULTs");

namespace {

HINSTANCE ModuleInstance = nullptr;
LONG ObjectCount = 0;  // live objects
LONG LockCount = 0;    // IClassFactory::LockServer locks

const ULONG LibraryVersion = 0x00040005;

// One registry value that registration writes under the machine's classes. An empty value
// name is the key's default value.
struct TRegistryEntry {
  std::wstring key;
  std::wstring valueName;
  std::wstring data;
};

// The machine's classes, named explicitly: written through HKEY_CLASSES_ROOT, a class that the
// user's own HKCU\Software\Classes already holds would be written there instead, for that
// user alone, and a later unregistration would read the user's copy.
const HKEY ClassesRoot = HKEY_LOCAL_MACHINE;
std::wstring ClassesKey(const std::wstring& key) { return L"Software\\Classes\\" + key; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(ModuleInstance, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

const wchar_t ClassKey[] = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
const wchar_t ServerKey[] = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT L"\\InprocServer32";
const wchar_t ProgIdClassKey[] = PALVO_ACCESS_PROGID L"\\CLSID";
const wchar_t Description[] = L"Palvo Access";

// What registration writes under the class key, parents before their subkeys.
std::vector<TRegistryEntry> ClassEntries(const std::wstring& modulePath) {
  return {
      {ClassKey, L"", Description},
      {ServerKey, L"", modulePath},
      {ServerKey, L"ThreadingModel", L"Both"},
      {std::wstring(ClassKey) + L"\\ProgID", L"", PALVO_ACCESS_PROGID},
  };
}

// What registration writes under the ProgID key, parents before their subkeys.
std::vector<TRegistryEntry> ProgIdEntries() {
  return {
      {PALVO_ACCESS_PROGID, L"", Description},
      {ProgIdClassKey, L"", PALVO_ACCESS_CLSID_TEXT},
  };
}

enum TReadResult { rrFound, rrMissing, rrFailed };

// The default value of a key of the machine's classes as text, environment variables expanded
// in a REG_EXPAND_SZ value. `missing` when the key or value is not there or is no text.
TReadResult ReadDefaultText(const wchar_t* keyPath, std::wstring& text) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(ClassesRoot, ClassesKey(keyPath).c_str(), 0, KEY_QUERY_VALUE, &key);
  if (result == ERROR_FILE_NOT_FOUND) return rrMissing;
  if (result != ERROR_SUCCESS) return rrFailed;
  DWORD type = 0, size = 0;
  result = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
  std::wstring data;
  if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    data.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    result = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
  }
  RegCloseKey(key);
  if (result == ERROR_FILE_NOT_FOUND || (result == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ))
    return rrMissing;
  if (result != ERROR_SUCCESS) return rrFailed;
  data.resize(data.find(L'\0'));  // the stored text need not end in its terminator
  if (type == REG_EXPAND_SZ) {
    const DWORD length = ExpandEnvironmentStringsW(data.c_str(), nullptr, 0);
    std::wstring expanded(length, L'\0');
    if (length != 0 && ExpandEnvironmentStringsW(data.c_str(), &expanded[0], length) == length) {
      expanded.resize(length - 1);
      data = expanded;
    }
  }
  text = data;
  return rrFound;
}

// Case-insensitive ordinal comparison, as the file system compares names.
// CompareStringOrdinal is there from Windows Vista on; before, both are upper-cased.
bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
  using TCompareStringOrdinal = int(WINAPI*)(LPCWCH, int, LPCWCH, int, BOOL);
  static const auto compareOrdinal = reinterpret_cast<TCompareStringOrdinal>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CompareStringOrdinal")));
  if (compareOrdinal)
    return compareOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
  auto upper = [](const std::wstring& text) {
    std::wstring result(text);
    if (!result.empty())
      LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()), &result[0],
                   static_cast<int>(result.size()));
    return result;
  };
  return a.size() == b.size() && upper(a) == upper(b);
}

// The full, long form of a path (8.3 names expanded); a path that does not exist, or
// cannot be expanded, keeps its text.
std::wstring LongPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  }
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  length = GetLongPathNameW(full.c_str(), nullptr, 0);
  if (length == 0) return full;
  std::wstring longPath(length, L'\0');
  length = GetLongPathNameW(full.c_str(), &longPath[0], static_cast<DWORD>(longPath.size()));
  if (length == 0 || length >= longPath.size()) return full;
  longPath.resize(length);
  return longPath;
}

// Whether two paths name the same file the way Windows compares paths: in any letter case,
// in long or short (8.3) form.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  return SameTextIgnoringCase(a, b) || SameTextIgnoringCase(LongPath(a), LongPath(b));
}

// A server path as registered, without the quotes some registrations put around it.
std::wstring Unquoted(const std::wstring& path) {
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
  return path;
}

bool WriteEntry(const TRegistryEntry& entry) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(ClassesRoot, ClassesKey(entry.key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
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
  LONG result = RegOpenKeyExW(ClassesRoot, ClassesKey(entry.key).c_str(), 0, KEY_SET_VALUE, &key);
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
  LONG result = RegOpenKeyExW(ClassesRoot, ClassesKey(keyPath).c_str(), 0, KEY_READ, &key);
  if (result == ERROR_FILE_NOT_FOUND) return true;
  if (result != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  if (subkeys != 0 || values != 0) return true;
  result = RegDeleteKeyW(ClassesRoot, ClassesKey(keyPath).c_str());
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

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_PalvoAccess)) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory.QueryInterface(iid, object);
}

HRESULT RegisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  std::vector<TRegistryEntry> entries = ClassEntries(path);
  for (const TRegistryEntry& entry : ProgIdEntries()) entries.push_back(entry);
  for (const TRegistryEntry& entry : entries)
    if (!WriteEntry(entry)) return SELFREG_E_CLASS;
  return S_OK;
}

// Removes the class only while its InprocServer32 names this file: another copy of the
// library, installed elsewhere and registered after this one, keeps its registration. The
// ProgID goes with the class only while it names this class.
HRESULT UnregisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  std::wstring server;
  switch (ReadDefaultText(ServerKey, server)) {
    case rrFailed: return SELFREG_E_CLASS;
    case rrMissing: return S_OK;  // nothing registered
    case rrFound: break;
  }
  if (!SameFile(Unquoted(server), path)) return S_OK;  // another copy's registration: not ours to remove

  std::vector<TRegistryEntry> entries = ClassEntries(path);
  std::wstring progIdClass;
  if (ReadDefaultText(ProgIdClassKey, progIdClass) == rrFound &&
      SameTextIgnoringCase(progIdClass, PALVO_ACCESS_CLSID_TEXT))
    for (const TRegistryEntry& entry : ProgIdEntries()) entries.push_back(entry);

  bool removed = true;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) removed = RemoveEntryValue(*entry) && removed;
  // Subkeys come after their parents in the table, so walking it backwards empties a key
  // before its parent is looked at.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) removed = RemoveKeyIfEmpty(entry->key) && removed;
  return removed ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleInstance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// Every export returns a code, never an exception (ExportGuard.h).

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return accpal::CallGuarded([&] { return GetClassObject(clsid, iid, object); });
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return accpal::CallGuarded([] { return ObjectCount == 0 && LockCount == 0 ? S_OK : S_FALSE; });
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  return accpal::CallGuarded(RegisterServer);
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  return accpal::CallGuarded(UnregisterServer);
}
