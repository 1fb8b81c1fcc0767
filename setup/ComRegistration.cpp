#include "ComRegistration.h"

#include "TUtils.h"

namespace {

typedef HRESULT(STDAPICALLTYPE* TDllRegisterServer)();

// Frees a loaded library however the scope is left.
class TLoadedLibrary {
public:
  explicit TLoadedLibrary(HMODULE module) : FModule(module) {}
  ~TLoadedLibrary() {
    if (FModule) FreeLibrary(FModule);
  }
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;
  HMODULE Module() const { return FModule; }

private:
  HMODULE FModule;
};

// Loads the library from exactly this path, never from a folder the system would search for a
// bare or relative name; its own dependencies come from its folder and the system folder only.
HMODULE LoadLibraryByFullPath(const std::string& libraryPath) {
  char fullPath[MAX_PATH];
  DWORD length = GetFullPathNameA(libraryPath.c_str(), MAX_PATH, fullPath, nullptr);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const DWORD searchFlags = 0x00000100 /* LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR */ |
                            0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */;
  HMODULE module = LoadLibraryExA(fullPath, nullptr, searchFlags);
  // Systems without these search flags (Windows XP, Vista) refuse them as a bad parameter.
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
    module = LoadLibraryExA(fullPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module;
}

}  // namespace

// Self-registration through the library's own export; only S_OK counts as success.
bool TUtils::RegisterActiveX(const std::string& libraryPath) {
  if (libraryPath.empty()) return false;
  TLoadedLibrary library(LoadLibraryByFullPath(libraryPath));
  if (library.Module() == nullptr) return false;
  auto registerServer =
      reinterpret_cast<TDllRegisterServer>(reinterpret_cast<void*>(GetProcAddress(library.Module(), "DllRegisterServer")));
  if (registerServer == nullptr) return false;
  return registerServer() == S_OK;
}
