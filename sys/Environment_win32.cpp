#include "FileNames.h"
#include "ProductNames.h"
#include "TUtils.h"

#include <shellapi.h>

namespace {
// Held by the recorder for as long as it runs; the setup only ever opens it.
}  // namespace

bool TUtils::IsRecorderRunning() {
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, RecorderMutexName);
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}

bool TUtils::ShellOpen(const std::string& path) {
  if (!FileExists(path)) return false;
  HINSTANCE result = ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::wstring TUtils::GetVersionText() {
  return RZ_PRODUCT_VERSION_TEXT;
}
