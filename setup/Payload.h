#pragma once
// Writing one payload file from the program's own resources.
#include <string>

namespace TUtils {
// Writes the RCDATA resource of that name to the file; raises ESetupError when the
// resource is missing or the file cannot be written whole.
void SaveResourceToFile(const std::string& resourceName, const std::string& filePath);
}  // namespace TUtils
