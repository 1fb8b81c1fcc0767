#include "FileNames.h"
#include "TUtils.h"

#include <shellapi.h>

// The running system: the shell, the setup's version and Windows'.

bool TUtils::ShellOpen(const std::string& path) {
  if (!FileExists(path)) return false;
  HINSTANCE result = ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::wstring TUtils::GetVersionText() {
  return RZ_PRODUCT_VERSION_TEXT;
}
