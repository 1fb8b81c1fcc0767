/*
 * Converts between UTF-16 and the active ANSI code page. Each direction asks the system for the
 * length first and converts in a second call.
 */
#include "AnsiText.h"

#include <windows.h>

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

namespace {

// Converts without best fit; `exact` tells whether no character needed the default one.
std::string ToAnsi(const std::wstring& text, bool& exact) {
  exact = true;
  if (text.empty()) return {};
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  int length = WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                   &usedDefault);
  if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {  // a UTF-8 code page converts everything
    flags = 0;
    length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  }
  std::string ansi(static_cast<size_t>(length), '\0');
  // The used-default pointer is passed only while the flags are set, since the retry without flags
  // asked for none.
  WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), ansi.data(), length, nullptr,
                      flags ? &usedDefault : nullptr);
  // A failed conversion (length 0) is not exact. Converting back and comparing also catches text
  // whose ANSI form reads back as other characters.
  exact = length > 0 && !usedDefault && AnsiToWide(ansi) == text;
  return ansi;
}

}  // namespace

std::string WideToAnsi(const std::wstring& text) {
  bool exact = true;
  return ToAnsi(text, exact);
}

bool WideToAnsiExactly(const std::wstring& text, std::string& ansi) {
  bool exact = true;
  ansi = ToAnsi(text, exact);
  return exact;
}
