/*
 * Builds the log's line text, the default log's file name and its security descriptor, and
 * compares final paths, all as string work with no system calls. Padded supplies the zero-padded
 * time fields of both texts; FinalPathIs reduces both paths to one comparable key.
 */
#include "SetupLog.h"

namespace {

// The number in decimal with at least `digits` digits (printf's "%0*d" without printf,
// whose C runtime implementation would be the biggest part of the log's code).
std::string Padded(int number, std::size_t digits) {
  std::string text = std::to_string(number);
  // Pads only, never cuts: Padded(7, 3) gives "007", Padded(12345, 2) stays "12345".
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

}  // namespace

std::string LogLineText(const TWallClockTime& time, const std::string& text) {
  std::string line = Padded(time.year, 4) + "-" + Padded(time.month, 2) + "-" + Padded(time.day, 2) + " " +
                     Padded(time.hour, 2) + ":" + Padded(time.minute, 2) + ":" + Padded(time.second, 2) + "." +
                     Padded(time.milliseconds, 3) + "  ";
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;  // one line per entry
  return line + "\r\n";
}

std::string DefaultLogFileName(const TWallClockTime& time, int attempt) {
  // Attempt 0 adds no suffix; attempt 2 puts "-2" before ".log".
  return "REzezuSetup-" + Padded(time.year, 4) + Padded(time.month, 2) + Padded(time.day, 2) + "-" +
         Padded(time.hour, 2) + Padded(time.minute, 2) + Padded(time.second, 2) +
         (attempt > 0 ? "-" + std::to_string(attempt) : std::string()) + ".log";
}

std::wstring PrivateFileSddl(const std::wstring& userSid) {
  return L"D:P(A;;FA;;;" + userSid + L")(A;;FA;;;BA)";
}

bool FinalPathIs(const std::wstring& finalPath, const std::wstring& path) {
  auto key = [](std::wstring text) {
    // "\\?\UNC\server\share" becomes "\\server\share" (the backslash kept from index 7 gets a
    // second one) and "\\?\C:\x" becomes "C:\x".
    if (text.compare(0, 8, L"\\\\?\\UNC\\") == 0)
      text = L"\\" + text.substr(7);
    else if (text.compare(0, 4, L"\\\\?\\") == 0)
      text = text.substr(4);
    while (!text.empty() && text.back() == L'\\') text.pop_back();
    // Only ASCII letters are upper-cased, so "c:\dir\" and "\\?\C:\DIR" give the same key
    // "C:\DIR".
    for (wchar_t& c : text)
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
  };
  return !finalPath.empty() && !path.empty() && key(finalPath) == key(path);
}
