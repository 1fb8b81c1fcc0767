#include "CommandLine.h"

#include <cwctype>
#include <vector>

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring TrimTrailingBlanks(std::wstring text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == prefix;
}

bool IsAbsoluteFolder(const std::wstring& path) {
  const bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
  const bool unc = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
  return drive || unc;
}

// One argument from `position` on: blanks separate arguments, double quotes group blanks
// into one and are dropped. `start` gets where the argument begins.
std::wstring NextArgument(const std::wstring& text, std::size_t& position, std::size_t& start) {
  while (position < text.size() && IsBlank(text[position])) ++position;
  start = position;
  std::wstring argument;
  bool quoted = false;
  for (; position < text.size(); ++position) {
    const wchar_t c = text[position];
    if (c == L'"') {
      quoted = !quoted;
    } else if (IsBlank(c) && !quoted) {
      break;
    } else {
      argument += c;
    }
  }
  return argument;
}

}  // namespace

std::wstring ArgumentsOf(const std::wstring& commandLine, const std::vector<std::wstring>& ownPaths) {
  std::size_t position = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    position = commandLine.find(L'"', 1);
    position = position == std::wstring::npos ? commandLine.size() : position + 1;
  } else {
    for (const std::wstring& path : ownPaths) {
      const std::size_t end = path.size();
      if (!path.empty() && StartsWithNoCase(commandLine, Upper(path)) &&
          (end == commandLine.size() || IsBlank(commandLine[end]))) {
        position = end;
        break;
      }
    }
    if (position == 0)
      while (position < commandLine.size() && !IsBlank(commandLine[position])) ++position;
  }
  while (position < commandLine.size() && IsBlank(commandLine[position])) ++position;
  return commandLine.substr(position);
}

namespace {

// One switch as written: its name (up to "=", in capitals) and its value.
struct TSwitch {
  std::wstring argument, name, value;
  bool hasValue;
};

// The arguments split into switches; NSIS's /D= ends the list and takes the rest of the
// line, blanks and all (`folderArgument`, empty when there is none).
std::vector<TSwitch> SplitSwitches(const std::wstring& arguments, std::wstring& folderArgument) {
  std::vector<TSwitch> switches;
  for (std::size_t position = 0, start = 0;;) {
    const std::wstring argument = NextArgument(arguments, position, start);
    if (start >= arguments.size()) break;
    if (StartsWithNoCase(arguments.substr(start), L"/D=")) {
      folderArgument = TrimTrailingBlanks(arguments.substr(start));
      break;
    }
    const std::size_t equals = argument.find(L'=');
    switches.push_back({argument, Upper(argument.substr(0, equals)),
                        equals == std::wstring::npos ? std::wstring() : argument.substr(equals + 1),
                        equals != std::wstring::npos});
  }
  return switches;
}

}  // namespace

TCommandLine ParseCommandLine(const std::wstring& arguments) {
  TCommandLine result;
  TSetupOptions& options = result.options;
  std::wstring folderArgument;
  const std::vector<TSwitch> switches = SplitSwitches(arguments, folderArgument);
  // The mode and the log first: a command line that is not valid is reported as they ask.
  for (const TSwitch& s : switches) {
    if (s.name == L"/LOG" && (!s.hasValue || !s.value.empty())) {
      options.log = true;
      options.logFile = s.value;
    } else if (s.hasValue) {
      continue;
    } else if (s.name == L"/S" || s.name == L"/VERYSILENT") {
      options.mode = rmVerySilent;
    } else if (s.name == L"/SILENT" && options.mode == rmWizard) {
      options.mode = rmSilent;
    }
  }
  // What is not valid leaves only the mode and the log: no folder or choice of it is taken.
  auto fail = [&result](const std::wstring& argument) {
    TSetupOptions kept;
    kept.mode = result.options.mode;
    kept.log = result.options.log;
    kept.logFile = result.options.logFile;
    result.options = kept;
    result.valid = false;
    result.error = argument;
    return result;
  };
  for (const TSwitch& s : switches) {
    if ((s.name == L"/S" || s.name == L"/VERYSILENT" || s.name == L"/SILENT") && !s.hasValue) {
      // taken above
    } else if (s.name == L"/DIR" && s.hasValue) {
      if (!IsAbsoluteFolder(s.value)) return fail(s.argument);
      options.programFolder = s.value;
    } else if (s.name == L"/NODESKTOP" && !s.hasValue) {
      options.desktopLink = false;
    } else if (s.name == L"/NOQUICKLAUNCH" && !s.hasValue) {
      options.quickLaunchLink = false;
    } else if (s.name == L"/ALLUSERS" && !s.hasValue) {
      options.allUsers = true;
    } else if (s.name == L"/LOG" && !(s.hasValue && s.value.empty())) {
      // taken above
    } else if ((s.name == L"/?" || s.name == L"/HELP") && !s.hasValue) {
      options.help = true;
    } else {
      return fail(s.argument);
    }
  }
  if (!folderArgument.empty()) {
    options.programFolder = folderArgument.substr(3);
    if (!IsAbsoluteFolder(options.programFolder)) return fail(folderArgument);
  }
  return result;
}
