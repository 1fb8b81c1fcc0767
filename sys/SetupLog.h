#pragma once
// The log of a run (/LOG): UTF-8 lines, each with its local time stamp. Every layer writes
// to it through LogLine; without a log (the default) LogLine does nothing. A log that
// cannot be written never stops the installation. Safe to call from any thread.
#include <string>

#include "FileNames.h"

// "2026-12-13 06:45:01.123  text"
std::string LogLineText(const TWallClockTime& time, const std::string& text);
// "REzezuSetup-20261213-064501.log"; a later attempt, when that name is taken,
// "REzezuSetup-20261213-064501-<attempt>.log".
std::string DefaultLogFileName(const TWallClockTime& time, int attempt = 0);

// The security descriptor of the default log, in SDDL: full control for the account that runs
// the setup (its SID as text) and for administrators; nothing for anyone else and nothing
// inherited from the folder.
std::wstring PrivateFileSddl(const std::wstring& userSid);

// Whether `finalPath`, where the system says an open file or folder lies in the end ("\\?\C:\...",
// "\\?\UNC\server\..."), is `path` itself (a full path in its long form): the same letters
// but for case, and for a trailing backslash.
bool FinalPathIs(const std::wstring& finalPath, const std::wstring& path);

#ifdef _WIN32
// The log a caller named (/LOG=file): created, or appended to, but never through a link (a
// reparse point or a second name of another file); false when it cannot be opened so.
bool OpenSetupLog(const std::wstring& path);
// The default log in the temporary folder, "REzezuSetup-YYYYMMDD-HHMMSS[-n].log": always a
// file of its own, made new (a name someone made beforehand is passed over, never opened),
// readable only by the installing account and administrators; never made when the folder is
// not where its name says (a junction or link on its way).
bool OpenDefaultSetupLog();
void CloseSetupLog();
#endif

// Writes one line when a log is open: text in the ANSI code page, as the setup's paths are.
void LogLine(const std::string& text);
// The same for UTF-16 text.
void LogLine(const std::wstring& text);
