#pragma once
#include <string>

// Conversions between UTF-16 text and 8-bit text in the system's ANSI code page.
// Windows builds use the active code page; the native build models it as Latin-1,
// which is what the platform-independent code's tests assume.
// A character without an exact ANSI form becomes '?', never a look-alike ("best fit": a
// fullwidth "．" or "＼" would name another path than the one checked and logged).
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
// The same, true only when every character has its exact ANSI form: a path that does not is
// no path the ANSI file functions can reach.
bool WideToAnsiExactly(const std::wstring& text, std::string& ansi);
