#pragma once
// Registering a COM library through its own DllRegisterServer.
#include <string>

namespace TUtils {
bool RegisterActiveX(const std::string& libraryPath);
}  // namespace TUtils
