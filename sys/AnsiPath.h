#pragma once
// Walking 8-bit (ANSI) paths by characters of their code page. In a double-byte code page
// (936 on Simplified Chinese Windows) the second byte of a character can be 0x5C, the byte
// of "\": only a byte that stands for a character of its own is a separator.

#include <cstddef>
#include <string>

// Which bytes of a code page begin a two-byte character.
class TAnsiCodePage {
public:
  virtual ~TAnsiCodePage() = default;
  virtual bool IsLeadByte(unsigned char byte) const = 0;
};

// The code page of the program's ANSI text: the system's active one in the Windows builds
// (IsDBCSLeadByteEx), a single-byte one in the native build (see AnsiText.h).
const TAnsiCodePage& ActiveAnsiCodePage();

// Where the character after the one at `position` begins. A lead byte at the very end,
// with no second byte, is a character of its own.
std::size_t NextCharacter(const std::string& text, std::size_t position, const TAnsiCodePage& codePage);

// Position of the last character of text that is one of the single-byte characters in
// `characters`; npos when there is none.
std::size_t FindLastCharacterOf(const std::string& text, const char* characters,
                                const TAnsiCodePage& codePage = ActiveAnsiCodePage());

// Whether the last character of text is the single-byte character c.
bool EndsWithCharacter(const std::string& text, char c, const TAnsiCodePage& codePage = ActiveAnsiCodePage());
