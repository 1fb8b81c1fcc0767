#pragma once
// Writing one payload file from the program's own resources.
#include <cstddef>
#include <string>

namespace TUtils {
// Writes the RCDATA resource of that name to the file; raises ESetupError when the
// resource is missing or the file cannot be written whole.
void SaveResourceToFile(const std::string& resourceName, const std::string& filePath);
}  // namespace TUtils

// The SHA-256 of a payload resource, as the build recorded it (64 lower-case digits).
struct TPayloadHash {
  const char* resourceName;
  const char* sha256;
};
// The setup program's table (generated at build time: cmake/PayloadHashes.cmake).
extern const TPayloadHash BuiltPayloadHashes[];
extern const std::size_t BuiltPayloadHashCount;

// True when every payload resource is there and its SHA-256 (by the system's cryptography) is
// the recorded one; each resource that differs goes to the log.
bool PayloadIsIntact(const TPayloadHash* hashes, std::size_t count);

// Writes the RCDATA resource of that name to `path`, where no file may be; a file written in
// part is removed again. Raises ESetupError.
void WriteResourceToNewFile(const std::string& resourceName, const std::string& path);
// Writes the bytes to `path`, where no file may be; a file written in part is removed again.
// Raises ESetupError.
void WriteBytesToNewFile(const std::string& path, const std::string& bytes);

// The SHA-256 of a payload resource as 64 lower-case hexadecimal digits, made once per process;
// empty when the resource is missing or cannot be hashed.
std::string ResourceSha256(const std::string& resourceName);

#include "InstallRecord.h"

// The record of the installation (InstallRecord.h): its scope, each payload file with the
// SHA-256 of its resource. Raises ESetupError when a resource has no digest.
std::string InstallRecordText(TInstallScope scope);
