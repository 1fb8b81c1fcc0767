#pragma once
// The log of a run (/LOG): UTF-8 lines, each with its local time stamp. Every layer writes
// to it through LogLine; without a log (the default) LogLine does nothing. A log that
// cannot be written never stops the installation. Safe to call from any thread.
#include <string>

#include "FileNames.h"

// "2026-12-13 06:45:01.123  text"
std::string LogLineText(const TWallClockTime& time, const std::string& text);
// "REzezuSetup-20261213-064501.log"
std::string DefaultLogFileName(const TWallClockTime& time);

#ifdef _WIN32
// Opens (creates or appends to) the log file; false when it cannot be opened.
bool OpenSetupLog(const std::wstring& path);
void CloseSetupLog();
// The default log file: "<temp>\REzezuSetup-YYYYMMDD-HHMMSS.log".
std::wstring DefaultSetupLogPath();
#endif

// Writes one line when a log is open: text in the ANSI code page, as the setup's paths are.
void LogLine(const std::string& text);
// The same for UTF-16 text.
void LogLine(const std::wstring& text);
