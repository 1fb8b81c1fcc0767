#pragma once
// The setup's command line, with the switches administrators know from NSIS and Inno Setup
// (compared without regard to case):
//   /S, /VERYSILENT        no window at all
//   /SILENT                only the progress page shows; the setup ends by itself
//   /D=<folder>            the program folder: the rest of the command line, no quotes
//   /DIR="<folder>"        the program folder
//   /NODESKTOP             no desktop link
//   /NOQUICKLAUNCH         no Quick Launch link
//   /LOG[=<file>]          a UTF-8 log of the run (without a file: one in the temporary folder)
//   /ALLUSERS              an installation for all users of the machine
//   /?, /HELP              the list of switches
// Parsed before anything else happens, so that a bad command line changes nothing.
#include <string>
#include <vector>

enum TRunMode {
  rmWizard,      // the wizard, as without arguments
  rmSilent,      // only the progress page, no questions
  rmVerySilent,  // no window
};

struct TSetupOptions {
  TRunMode mode = rmWizard;
  bool help = false;
  std::wstring programFolder;  // empty: the default
  bool desktopLink = true;
  bool quickLaunchLink = true;
  bool log = false;
  std::wstring logFile;  // empty with `log`: a file in the temporary folder
  bool allUsers = false;
};

struct TCommandLine {
  bool valid = true;
  std::wstring error;  // the argument that is not valid, when !valid
  TSetupOptions options;  // when !valid, only the mode and the log are set
};

// The arguments of a full command line: what follows the program's name. A launcher that
// starts the program without a command line (CreateProcess(path, NULL)) gives its path
// unquoted, blanks and all: a line that begins with one of `ownPaths` (the forms of this
// program's path, long and short) in any letter case, and then ends or goes on with a
// blank, has that path as its name. Any other line loses its first token as
// CommandLineToArgvW has it: up to the closing quote, or else up to the first blank.
std::wstring ArgumentsOf(const std::wstring& commandLine, const std::vector<std::wstring>& ownPaths = {});

// Parses the arguments (ArgumentsOf the command line). A folder must be absolute
// ("X:\..." or "\\server\share..."); an unknown switch, a plain word or a switch without
// its value makes the command line not valid.
TCommandLine ParseCommandLine(const std::wstring& arguments);
