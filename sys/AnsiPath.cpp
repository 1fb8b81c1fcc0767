/*
 * Walks ANSI text by characters, as the given code page's lead bytes mark them.
 */
#include "AnsiPath.h"

#include <cstring>

std::size_t NextCharacter(const std::string& text, std::size_t position, const TAnsiCodePage& codePage) {
  if (position + 1 < text.size() && codePage.IsLeadByte(static_cast<unsigned char>(text[position])))
    return position + 2;
  return position + 1;
}

std::size_t FindLastCharacterOf(const std::string& text, const char* characters, const TAnsiCodePage& codePage) {
  std::size_t found = std::string::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = NextCharacter(text, i, codePage);
    // Only characters of one byte are compared. The '\0' test keeps strchr from matching the
    // terminator of `characters`.
    if (next == i + 1 && text[i] != '\0' && std::strchr(characters, text[i])) found = i;
    i = next;
  }
  return found;
}

bool EndsWithCharacter(const std::string& text, char c, const TAnsiCodePage& codePage) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < text.size(); i = NextCharacter(text, i, codePage)) last = i;
  // Example with 0x81 as a lead byte: in "AB" followed by 0x81 0x5C, the last character starts at
  // 2. Since 2 + 1 is not 4, the final 0x5C byte is no backslash.
  return last != std::string::npos && last + 1 == text.size() && text[last] == c;
}
