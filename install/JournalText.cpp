/*
 * Writes and reads journal lines. Each field is escaped into printable ASCII, and each line ends
 * with a CRC-32 of everything before its "\t#" mark. A line is taken back only when that checksum
 * and every escape hold. ParseJournalText splits a file into lines, dropping a cut-short last line
 * and the trailing zero padding. The hex and decimal helpers turn snapshot bytes and counts into
 * field text.
 */
#include "JournalText.h"

namespace {

const char HexDigits[] = "0123456789abcdef";

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

void AppendEscaped(std::string& out, const std::wstring& field) {
  for (wchar_t c : field) {
    if (c == L'\\') {
      out += "\\\\";
    } else if (c > 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (c == L' ') {
      out += ' ';
    } else {
      const unsigned unit = static_cast<unsigned>(c) & 0xffffu;
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += HexDigits[(unit >> shift) & 0xf];
    }
  }
}

bool Unescape(const std::string& text, std::size_t begin, std::size_t end, std::wstring& field) {
  field.clear();
  for (std::size_t i = begin; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f) return false;
    if (c != '\\') {
      field += static_cast<wchar_t>(c);
      continue;
    }
    if (i + 1 < end && text[i + 1] == '\\') {
      field += L'\\';
      ++i;
      continue;
    }
    if (end - i < 6 || text[i + 1] != 'u') return false;
    unsigned unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
      const int digit = HexValue(static_cast<wchar_t>(text[k]));
      if (digit < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    field += static_cast<wchar_t>(unit);
    i += 5;
  }
  return true;
}

// One whole line without its end: the kind, the fields, the checksum of what comes before it.
bool ParseLine(const std::string& text, std::size_t begin, std::size_t end, TJournalLine& line) {
  // The mark is searched from the end, so a '#' inside a field does not matter. The two bytes
  // "\t#" plus eight hex digits make end - mark exactly 10.
  const std::size_t mark = text.rfind("\t#", end);
  if (mark == std::string::npos || mark < begin || end - mark != 10) return false;
  std::uint32_t stored = 0;
  for (std::size_t k = mark + 2; k < end; ++k) {
    const int digit = HexValue(static_cast<wchar_t>(text[k]));
    if (digit < 0) return false;
    stored = stored * 16 + static_cast<std::uint32_t>(digit);
  }
  // The sum covers the kind and the fields with their tabs, exactly what FormatJournalLine summed.
  if (Crc32(text.data() + begin, mark - begin) != stored) return false;
  line = TJournalLine();
  std::size_t field = begin;
  bool first = true;
  for (;;) {
    std::size_t tab = text.find('\t', field);
    // The last field ends at the mark, so a line with no fields yields only its kind.
    if (tab == std::string::npos || tab > mark) tab = mark;
    if (first) {
      line.kind = text.substr(field, tab - field);
      if (line.kind.empty()) return false;
      for (char c : line.kind)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
      first = false;
    } else {
      line.fields.emplace_back();
      if (!Unescape(text, field, tab, line.fields.back())) return false;
    }
    if (tab == mark) return true;
    field = tab + 1;
  }
}

}  // namespace

// Works bit by bit on the reflected polynomial. The expression 0u - (crc & 1) is all ones only
// when the low bit is set, so the polynomial is XORed in only then. Passing an earlier result as
// crc continues that checksum over more data.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string FormatJournalLine(const TJournalLine& line) {
  std::string text = line.kind;
  for (const std::wstring& field : line.fields) {
    text += '\t';
    AppendEscaped(text, field);
  }
  const std::uint32_t crc = Crc32(text.data(), text.size());
  text += "\t#";
  for (int shift = 28; shift >= 0; shift -= 4) text += HexDigits[(crc >> shift) & 0xf];
  text += '\n';
  return text;
}

bool ParseJournalText(const std::string& text, std::vector<TJournalLine>& lines) {
  lines.clear();
  if (text.size() > MaxJournalTextSize) return false;
  // The room made ahead for lines to come holds zero bytes; nothing written follows it.
  std::size_t used = text.find('\0');
  if (used == std::string::npos) used = text.size();
  // A nonzero byte after the first zero shows that the zeros are not the padding, so the whole
  // text is refused.
  for (std::size_t i = used; i < text.size(); ++i)
    if (text[i] != '\0') return false;
  for (std::size_t begin = 0; begin < used;) {
    const std::size_t end = text.find('\n', begin);
    if (end == std::string::npos || end >= used) break;  // cut short: nothing it names was done
    TJournalLine line;
    if (!ParseLine(text, begin, end, line)) return false;
    lines.push_back(std::move(line));
    begin = end + 1;
  }
  return true;
}

// Lower-case digits, high nibble first: the bytes {0x0A, 0xFF} give "0aff".
std::wstring HexOfBytes(const std::vector<std::uint8_t>& bytes) {
  std::wstring hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    hex += static_cast<wchar_t>(HexDigits[byte >> 4]);
    hex += static_cast<wchar_t>(HexDigits[byte & 0xf]);
  }
  return hex;
}

// Accepts digits of either case. Any odd-length text, or any non-digit, fails with bytes left
// cleared or partly filled.
bool BytesOfHex(const std::wstring& hex, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (hex.size() % 2 != 0) return false;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

std::wstring DecimalText(std::size_t number) {
  const std::string text = std::to_string(number);
  return std::wstring(text.begin(), text.end());
}
