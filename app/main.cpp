/*
 * Passes the wide command line and the build's payload hashes to RunSetup; its result becomes the
 * process exit code.
 */
#include <windows.h>

#include "Payload.h"
#include "SetupRun.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return RunSetup(GetCommandLineW(), BuiltPayloadHashes, BuiltPayloadHashCount);
}
