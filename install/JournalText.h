#pragma once
// The text of an installation's journal: lines of fields, each written whole before the change
// it names is made. A line is its kind (a word), its fields and a checksum of both:
//   KIND<TAB>field<TAB>field...<TAB>#crc32<LF>
// Fields are UTF-16 text written in ASCII: printable characters as they are, "\" as "\\", and
// every other code unit as "\u" and four hexadecimal digits. Binary data (the snapshot of a
// registry key) is a field of hexadecimal digits. Plain C++: the setup, the uninstaller and the
// tests read the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TJournalLine {
  std::string kind;
  std::vector<std::wstring> fields;

  bool operator==(const TJournalLine& other) const { return kind == other.kind && fields == other.fields; }
};

// The line as the journal file holds it, its end ("\n") included.
std::string FormatJournalLine(const TJournalLine& line);

// The lines of a journal's text. Its writing may have been cut short (the power lost, the
// process killed): a last line without its end, and the zero bytes of room the file had made
// for what was to come, name nothing that was done and are left out. False when a whole line
// is damaged (its checksum, its escapes, a byte that no line holds) or the text is larger than
// any journal: such a journal cannot be trusted.
bool ParseJournalText(const std::string& text, std::vector<TJournalLine>& lines);

// The largest journal text that is read (a run of the setup writes a few kilobytes).
const std::size_t MaxJournalTextSize = 8u << 20;

// Bytes as hexadecimal text, and back; false for text that is not an even number of
// hexadecimal digits.
std::wstring HexOfBytes(const std::vector<std::uint8_t>& bytes);
bool BytesOfHex(const std::wstring& hex, std::vector<std::uint8_t>& bytes);

// A number in decimal (std::to_wstring would bring the C runtime's printf into the setup).
std::wstring DecimalText(std::size_t number);

// The CRC-32 of IEEE 802.3 (as zlib and PNG have it).
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);
