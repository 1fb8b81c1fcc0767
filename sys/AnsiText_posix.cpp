#include "AnsiText.h"

// Latin-1: every byte is the code unit of the same value; wider units become '?'.
std::wstring AnsiToWide(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (unsigned char c : text) wide.push_back(static_cast<wchar_t>(c));
  return wide;
}

std::string WideToAnsi(const std::wstring& text) {
  std::string ansi;
  ansi.reserve(text.size());
  for (wchar_t c : text) ansi.push_back(static_cast<unsigned>(c) < 256 ? static_cast<char>(c) : '?');
  return ansi;
}

bool WideToAnsiExactly(const std::wstring& text, std::string& ansi) {
  ansi = WideToAnsi(text);
  for (wchar_t c : text)
    if (static_cast<unsigned>(c) >= 256) return false;
  return true;
}
