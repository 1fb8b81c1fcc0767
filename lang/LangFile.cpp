#include "LangFile.h"

namespace {

std::int32_t ReadInt32(const unsigned char* at) {
  const std::uint32_t value = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 |
                              std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
  return static_cast<std::int32_t>(value);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

tLangTables LangTablesOf(const unsigned char* fileBytes) {
  tLangTables tables;
  tables.HighestId = ReadInt32(fileBytes + 16);
  tables.OffsetTable = fileBytes + static_cast<std::uint32_t>(ReadInt32(fileBytes + 20));
  tables.StringArea = fileBytes + static_cast<std::uint32_t>(ReadInt32(fileBytes + 24));
  return tables;
}

bool ReadLangText(const tLangTables& tables, unsigned id, std::wstring& text) {
  text.clear();
  if (!tables.Loaded() || static_cast<std::int64_t>(id) > tables.HighestId) return false;
  const std::int32_t entry = ReadInt32(tables.OffsetTable + 4 * std::size_t(id));
  if (entry == LangNoText || entry == LangNoTextAlt) return false;
  text = DecodeLangText(tables.StringArea + entry);
  return true;
}

std::wstring DecodeLangText(const unsigned char* text) {
  std::wstring result;
  for (const unsigned char* p = text; *p != 0;) {
    const unsigned char lead = *p++;
    if (lead < 0x80) {
      result += static_cast<wchar_t>(lead);
      continue;
    }
    // A lead byte with bit 5 set starts three bytes, any other two. The text's NUL fails
    // the continuation test, so a sequence cut short by the end of the text is caught too.
    unsigned value;
    if (lead & 0x20) {
      if (!IsContinuation(p[0])) return std::wstring();
      if (!IsContinuation(p[1])) return std::wstring();
      value = (lead & 0x0Fu) << 12 | (p[0] & 0x3Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else {
      if (!IsContinuation(p[0])) return std::wstring();
      value = (lead & 0x1Fu) << 6 | (p[0] & 0x3Fu);
      p += 1;
    }
    result += static_cast<wchar_t>(value);
  }
  return result;
}
