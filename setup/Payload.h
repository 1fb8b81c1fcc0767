#pragma once
// Writing one payload file from the program's own resources.
#include <string>

namespace TUtils {
// Writes the RCDATA resource of that name to the file; raises ESetupError when the
// resource is missing or the file cannot be written whole.
void SaveResourceToFile(const std::string& resourceName, const std::string& filePath);
}  // namespace TUtils

// Writes the record of the installation into the program folder (InstallRecord.h): each payload
// file with the SHA-256 of its resource. False when it cannot be written whole.
bool WriteInstallRecord(const std::string& programFolder);
