#include "LangFile.h"

namespace {

std::int32_t ReadInt32(const unsigned char* at) {
  const std::uint32_t value = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 |
                              std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
  return static_cast<std::int32_t>(value);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

tLangTables LangTablesOf(const unsigned char* fileBytes, std::size_t size) {
  tLangTables tables;
  if (!fileBytes || size < 28) return tables;
  const std::uint32_t offsets = static_cast<std::uint32_t>(ReadInt32(fileBytes + 20));
  const std::uint32_t strings = static_cast<std::uint32_t>(ReadInt32(fileBytes + 24));
  tables.HighestId = ReadInt32(fileBytes + 16);
  // The offset table's entries and the string area lie inside the file.
  const std::uint64_t entries = tables.HighestId < 0 ? 0 : std::uint64_t(tables.HighestId) + 1;
  if (offsets > size || entries > (size - offsets) / 4 || strings > size) return tables;
  tables.OffsetTable = fileBytes + offsets;
  tables.StringArea = fileBytes + strings;
  tables.End = fileBytes + size;
  return tables;
}

bool ReadLangText(const tLangTables& tables, unsigned id, std::wstring& text) {
  text.clear();
  if (!tables.Loaded() || static_cast<std::int64_t>(id) > tables.HighestId) return false;
  const std::int32_t entry = ReadInt32(tables.OffsetTable + 4 * std::size_t(id));
  if (entry == LangNoText || entry == LangNoTextAlt) return false;
  // A text that does not start inside the file reads as empty.
  if (entry >= 0 && static_cast<std::uint64_t>(entry) < static_cast<std::uint64_t>(tables.End - tables.StringArea))
    text = DecodeLangText(tables.StringArea + entry, tables.End);
  return true;
}

std::wstring DecodeLangText(const unsigned char* text, const unsigned char* end) {
  std::wstring result;
  // A byte past the end reads as the NUL that the text lacks.
  auto at = [end](const unsigned char* p) -> unsigned char { return p < end ? *p : 0; };
  for (const unsigned char* p = text;;) {
    if (p >= end) return std::wstring();  // no NUL: not a text
    if (*p == 0) break;
    const unsigned char lead = *p++;
    if (lead < 0x80) {
      result += static_cast<wchar_t>(lead);
      continue;
    }
    // A lead byte with bit 5 set starts three bytes, any other two. The text's NUL fails
    // the continuation test, so a sequence cut short by the end of the text is caught too.
    unsigned value;
    if (lead & 0x20) {
      if (!IsContinuation(at(p))) return std::wstring();
      if (!IsContinuation(at(p + 1))) return std::wstring();
      value = (lead & 0x0Fu) << 12 | (p[0] & 0x3Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else {
      if (!IsContinuation(at(p))) return std::wstring();
      value = (lead & 0x1Fu) << 6 | (p[0] & 0x3Fu);
      p += 1;
    }
    result += static_cast<wchar_t>(value);
  }
  return result;
}
