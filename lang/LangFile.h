#pragma once
// Reading texts from a language file in place.
//
// A language file (resource type "USRFILE", name "LANG_" + code) is, little-endian:
//   0 "PALG", 4 code length, 5 code (7 bytes), 12 total size,
//   16 highest ID (signed), 20 offset table offset, 24 string area offset,
//   then one signed 32-bit entry per ID (0 to highest ID): the text's byte offset in the
//   string area, or -2 / -3 for an ID without a text; the string area holds UTF-8 texts,
//   each ended by a NUL. Only the highest ID and the two offsets are read from the header;
//   the file is trusted to be well formed.

#include <cstddef>
#include <cstdint>
#include <string>

// The parts of one language file that texts are read from; points into the file's bytes,
// which must stay valid while the tables are used.
struct tLangTables {
  const unsigned char* OffsetTable = nullptr;
  const unsigned char* StringArea = nullptr;
  const unsigned char* End = nullptr;  // the end of the file's bytes
  std::int32_t HighestId = 0;

  bool Loaded() const { return OffsetTable != nullptr; }
};

// Offset-table entries of an ID without a text.
constexpr std::int32_t LangNoText = -2;
constexpr std::int32_t LangNoTextAlt = -3;

// The tables of the language file of `size` bytes at fileBytes; not loaded when its header is
// cut short or its tables lie outside the file.
tLangTables LangTablesOf(const unsigned char* fileBytes, std::size_t size);

// Reads the text of an ID into text. Returns false when the ID has no text (above the
// highest ID, or entry -2 / -3). A text whose bytes do not decode reads as empty.
bool ReadLangText(const tLangTables& tables, unsigned id, std::wstring& text);

// Decodes a NUL-terminated UTF-8 text of one- to three-byte sequences into UTF-16, ending at
// `end` at the latest. A sequence cut short, a continuation byte not of the form 10xxxxxx, or
// no NUL before `end` makes the whole text empty.
std::wstring DecodeLangText(const unsigned char* text, const unsigned char* end);
