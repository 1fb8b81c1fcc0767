#pragma once
#include <string>

// The whole run of the setup for its command line; returns the exit code (ExitCodes.h).
int RunSetup(const std::wstring& commandLine);
