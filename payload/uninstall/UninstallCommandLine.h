#pragma once
// The uninstaller's command line, as deployment tools write it: the switches of Windows
// Installer's and Inno Setup's and NSIS's uninstallers that mean "no questions" (/quiet, /S,
// /SILENT, /VERYSILENT), and /LOG[=file] as the setup has it. Plain C++.
#include <string>
#include <vector>

struct TUninstallOptions {
  bool quiet = false;    // no questions and no messages: the exit code tells the result
  bool log = false;      // /LOG: a log, in the temporary folder unless a file is named
  std::wstring logFile;  // /LOG=file
};

// The options of the arguments (letter case ignored); false when one of them is no switch of
// the uninstaller's (nothing is to be touched then).
bool ParseUninstallArguments(const std::vector<std::wstring>& arguments, TUninstallOptions& options);
