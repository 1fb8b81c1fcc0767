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

}  // namespace

// Self-registration through the library's own export; only S_OK counts as success.
bool TUtils::RegisterActiveX(const std::string& libraryPath) {
  if (libraryPath.empty()) return false;
  TLoadedLibrary library(LoadLibraryA(libraryPath.c_str()));
  if (library.Module() == nullptr) return false;
  auto registerServer =
      reinterpret_cast<TDllRegisterServer>(reinterpret_cast<void*>(GetProcAddress(library.Module(), "DllRegisterServer")));
  if (registerServer == nullptr) return false;
  return registerServer() == S_OK;
}
