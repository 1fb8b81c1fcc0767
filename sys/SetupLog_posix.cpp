#include "SetupLog.h"

// The native build has no log to write to.
void LogLine(const std::string&) {}
void LogLine(const std::wstring&) {}
