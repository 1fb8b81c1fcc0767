#pragma once
#include <cstddef>
#include <string>

#include "Payload.h"

// The whole run of the setup for its command line; returns the exit code (ExitCodes.h). The
// payload resources must have the SHA-256 the build recorded for them (`payloadHashes`), or
// nothing is written.
int RunSetup(const std::wstring& commandLine, const TPayloadHash* payloadHashes, std::size_t payloadHashCount);
