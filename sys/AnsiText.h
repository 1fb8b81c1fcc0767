#pragma once
#include <string>

// Conversions between UTF-16 text and 8-bit text in the system's ANSI code page.
// Windows builds use the active code page; the native build models it as Latin-1,
// which is what the platform-independent code's tests assume.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
