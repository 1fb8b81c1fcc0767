#include "SetupLog.h"

#include <cstdio>

std::string LogLineText(const TWallClockTime& time, const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d  ", time.year, time.month, time.day,
                time.hour, time.minute, time.second, time.milliseconds);
  std::string line = stamp;
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;  // one line per entry
  return line + "\r\n";
}
