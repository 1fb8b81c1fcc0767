/*
 * Turns the uninstaller's arguments into options. Every argument must be a known switch, matched
 * on ASCII letters without regard to case, or the whole command line is refused.
 */
#include "UninstallCommandLine.h"

namespace {

// True only when both have the same length and match letter by letter, with a-z taken as A-Z:
// "/log" matches "/LOG", but "/LOGX" does not.
bool SameSwitch(const std::wstring& argument, const wchar_t* name) {
  std::size_t i = 0;
  for (; i < argument.size() && name[i]; ++i) {
    wchar_t a = argument[i], b = name[i];
    if (a >= L'a' && a <= L'z') a = static_cast<wchar_t>(a - L'a' + L'A');
    if (b >= L'a' && b <= L'z') b = static_cast<wchar_t>(b - L'a' + L'A');
    if (a != b) return false;
  }
  return i == argument.size() && !name[i];
}

}  // namespace

bool ParseUninstallArguments(const std::vector<std::wstring>& arguments, TUninstallOptions& options) {
  options = TUninstallOptions();
  for (const std::wstring& argument : arguments) {
    if (SameSwitch(argument, L"/quiet") || SameSwitch(argument, L"/S") || SameSwitch(argument, L"/SILENT") ||
        SameSwitch(argument, L"/VERYSILENT")) {
      options.quiet = true;
    } else if (SameSwitch(argument, L"/LOG")) {
      options.log = true;
      options.logFile.clear();
    } else if (argument.size() > 5 && SameSwitch(argument.substr(0, 5), L"/LOG=")) {
      options.log = true;
      options.logFile = argument.substr(5);
    } else {
      return false;
    }
  }
  return true;
}
