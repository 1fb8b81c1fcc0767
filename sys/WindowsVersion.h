#pragma once
// The version of Windows the program runs on, read once at start-up.
#include <string>

struct TWindowsVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;

  // Windows Vista, 7 and later: the wizard's record folders stay at their defaults and the
  // recorder is not started at the end.
  bool VistaOrLater() const { return major >= 6; }
  // "6.1.7601"
  std::wstring Text() const {
    const std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
    return std::wstring(text.begin(), text.end());
  }
};

#ifdef _WIN32
// What Windows is (RtlGetVersion), whatever the manifest declares or a compatibility layer says.
TWindowsVersion ReadWindowsVersion();
#endif
