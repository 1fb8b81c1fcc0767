#include <windows.h>

#include "SetupRun.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunSetup(GetCommandLineW()); }
