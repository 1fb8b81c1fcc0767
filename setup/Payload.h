#pragma once
// Writing the payload files from the program's own resources, each read once: in pieces from
// the program's file, checked against what the build recorded as it passes.
#include <cstddef>
#include <string>

#include "InstallRecord.h"
#include "SetupError.h"

namespace TUtils {
// Writes the RCDATA resource of that name to the file; raises ESetupError when the
// resource is missing or the file cannot be written whole.
void SaveResourceToFile(const std::string& resourceName, const std::string& filePath);
}  // namespace TUtils

// What the build recorded of one payload resource.
struct TPayloadHash {
  const char* resourceName;
  const char* sha256;  // 64 lower-case hexadecimal digits
  unsigned long size;  // bytes
};
// The setup program's table (generated at build time: cmake/PayloadHashes.cmake).
extern const TPayloadHash BuiltPayloadHashes[];
extern const std::size_t BuiltPayloadHashCount;

// The record every payload file is checked against in this process, set before the first is
// written: the setup's is the build's table; a test's, its own. The table must outlive the run.
void UseRecordedPayload(const TPayloadHash* hashes, std::size_t count);
// What was recorded of a resource (its name compared without case); null when nothing was.
const TPayloadHash* RecordedPayload(const std::string& resourceName);

// True when every payload file has a record and its resource is there with the recorded size: a
// look that reads none of the payload (the bytes are checked as each file is written). Each
// resource that is missing or of another size goes to the log.
bool PayloadIsComplete();

// A payload file whose bytes are not the ones the build recorded: the setup is damaged.
class EDamagedPayload : public ESetupError {
public:
  explicit EDamagedPayload(const std::string& resourceName)
      : ESetupError("Damaged payload resource: " + resourceName) {}
};
// Whether this process found a payload file damaged while writing it.
bool PayloadDamageFound();

// Writes the RCDATA resource of that name to `path`, where no file may be, checking its bytes
// against the record as they pass; a file written in part, or whose bytes differ, is removed
// again. Raises EDamagedPayload for bytes that differ (or when nothing was recorded of it),
// ESetupError for anything else.
void WriteResourceToNewFile(const std::string& resourceName, const std::string& path);
// Writes the bytes to `path`, where no file may be; a file written in part is removed again.
// Raises ESetupError.
void WriteBytesToNewFile(const std::string& path, const std::string& bytes);

// The record of the installation (InstallRecord.h): its scope, each payload file with the
// recorded SHA-256 of its bytes. Raises ESetupError when a payload file has no record.
std::string InstallRecordText(TInstallScope scope);
