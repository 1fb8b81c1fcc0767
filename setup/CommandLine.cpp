/*
 * Splits the setup program's command line into arguments and turns them into setup options.
 * ArgumentsOf drops the program's own name. ParseCommandLine then reads the rest twice. The first
 * pass takes only the mode and the log, so an invalid line can still be reported silently or
 * logged as asked. The second pass checks every argument and fails on the first it does not
 * accept. A /D= argument ends both passes.
 */
#include "CommandLine.h"

#include <cwctype>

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

// Only the text's part is upper-cased, so the prefix must already be given in upper case.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == prefix;
}

// Accepts a drive root like "C:\" or a UNC path like "\\server". "C:", "C:foo" and a path starting
// with three backslashes are refused.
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

std::wstring ArgumentsOf(const std::wstring& commandLine) {
  // As CommandLineToArgvW: a quoted name ends at its closing quote, another at a blank.
  std::size_t position = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    position = commandLine.find(L'"', 1);
    // With no closing quote, the whole line is the program name and no arguments are left.
    position = position == std::wstring::npos ? commandLine.size() : position + 1;
  } else {
    while (position < commandLine.size() && !IsBlank(commandLine[position])) ++position;
  }
  while (position < commandLine.size() && IsBlank(commandLine[position])) ++position;
  return commandLine.substr(position);
}

TCommandLine ParseCommandLine(const std::wstring& arguments) {
  TCommandLine result;
  TSetupOptions& options = result.options;
  auto fail = [&result](const std::wstring& argument) {
    result.valid = false;
    result.error = argument;
    return result;
  };
  // The mode and the log first: a command line that is not valid is reported as they ask.
  for (std::size_t position = 0, start = 0;;) {
    const std::wstring argument = NextArgument(arguments, position, start);
    const std::wstring name = Upper(argument);
    // When start reaches the end, only blanks were left, so there is no argument. A /D= argument
    // stops this pass because it swallows the rest of the line.
    if (start >= arguments.size() || StartsWithNoCase(arguments.substr(start), L"/D=")) break;
    if (name == L"/S" || name == L"/VERYSILENT") options.mode = rmVerySilent;
    // A /SILENT never lowers a /VERYSILENT, whichever of the two comes first.
    if (name == L"/SILENT" && options.mode == rmWizard) options.mode = rmSilent;
    // A bare "/LOG" is 4 characters long, so its log file stays empty. "/LOG=" with nothing after
    // it is skipped here and refused by the second pass.
    if (name == L"/LOG" || (StartsWithNoCase(argument, L"/LOG=") && argument.size() > 5)) {
      options.log = true;
      options.logFile = argument.size() > 5 ? argument.substr(5) : std::wstring();
    }
  }
  std::size_t position = 0;
  while (true) {
    std::size_t start = 0;
    const std::wstring argument = NextArgument(arguments, position, start);
    if (start >= arguments.size()) break;
    // The name is the text before the first '=' and the value is everything after it. For example,
    // "/dir=C:\a=b" gives the name "/DIR" and the value "C:\a=b".
    const std::wstring name = Upper(argument.substr(0, argument.find(L'=')));
    const std::wstring value = argument.find(L'=') == std::wstring::npos ? std::wstring()
                                                                         : argument.substr(argument.find(L'=') + 1);
    const bool hasValue = argument.find(L'=') != std::wstring::npos;
    if (StartsWithNoCase(arguments.substr(start), L"/D=")) {
      // As NSIS has it: the last argument, the rest of the line, blanks and all.
      options.programFolder = TrimTrailingBlanks(arguments.substr(start + 3));
      if (!IsAbsoluteFolder(options.programFolder)) return fail(TrimTrailingBlanks(arguments.substr(start)));
      break;
    }
    if ((name == L"/S" || name == L"/VERYSILENT" || name == L"/SILENT") && !hasValue) {
      // taken above
    } else if (name == L"/DIR" && hasValue) {
      if (!IsAbsoluteFolder(value)) return fail(argument);
      options.programFolder = value;
    } else if (name == L"/NODESKTOP" && !hasValue) {
      options.desktopLink = false;
    } else if (name == L"/NOQUICKLAUNCH" && !hasValue) {
      options.quickLaunchLink = false;
    } else if (name == L"/LOG") {
      // "/LOG=" with an empty value is refused, while a bare "/LOG" keeps an empty log file name.
      if (hasValue && value.empty()) return fail(argument);
      options.log = true;
      options.logFile = value;
    } else if ((name == L"/?" || name == L"/HELP") && !hasValue) {
      options.help = true;
    } else {
      // Unknown names fail here, and so do known flags that carry a value, such as "/S=1".
      return fail(argument);
    }
  }
  return result;
}
