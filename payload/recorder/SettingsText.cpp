/*
 * Turns the registry values read by the recorder into display lines of the form "name = data",
 * sorted by name without regard to case. Each value's raw bytes are formatted by its type: text as
 * little-endian UTF-16, a four-byte DWORD as signed decimal, and anything else as hexadecimal
 * bytes.
 */
#include "SettingsText.h"

#include <algorithm>
#include <cwctype>

namespace {

// UTF-16LE code units up to the end of the data (an odd last byte is ignored).
std::wstring DecodeUtf16(const std::vector<std::uint8_t>& data) {
  std::wstring text;
  // With five bytes, i takes 0 and 2 only, so the fifth byte is dropped.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

std::wstring HexBytes(const std::vector<std::uint8_t>& data) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text;
  for (std::uint8_t byte : data) {
    if (!text.empty()) text.push_back(L' ');
    // Each byte gives two lower-case digits, space-separated: bytes 0A and FF give "0a ff".
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

}  // namespace

std::wstring FormatSettingData(const TListedValue& value) {
  switch (value.type) {
    case rtString:
    case rtExpandString: {
      std::wstring text = DecodeUtf16(value.data);
      // Text ends at its first NUL; without one, find gives npos and substr keeps the whole text.
      return text.substr(0, text.find(L'\0'));
    }
    case rtMultiString: {
      std::wstring joined;
      std::wstring all = DecodeUtf16(value.data);
      std::wstring::size_type start = 0;
      // "a\0b\0\0" gives "a | b"; an empty entry anywhere, not only at the end, stops the list
      // there.
      while (start < all.size()) {
        std::wstring::size_type end = all.find(L'\0', start);
        if (end == std::wstring::npos) end = all.size();
        if (end == start) break;  // the empty string that ends the list
        if (!joined.empty()) joined += L" | ";
        joined += all.substr(start, end - start);
        start = end + 1;
      }
      return joined;
    }
    case rtDword:
      // Bytes are read little-endian and shown signed: ff ff ff ff gives "-1"; any other size
      // falls back to hex.
      if (value.data.size() == 4) {
        std::uint32_t bits = static_cast<std::uint32_t>(value.data[0]) | static_cast<std::uint32_t>(value.data[1]) << 8 |
                             static_cast<std::uint32_t>(value.data[2]) << 16 | static_cast<std::uint32_t>(value.data[3]) << 24;
        return std::to_wstring(static_cast<std::int32_t>(bits));
      }
      return HexBytes(value.data);
    default:
      return HexBytes(value.data);
  }
}

std::vector<std::wstring> FormatSettingLines(std::vector<TListedValue> values) {
  // Lower-cases both names on every comparison; stable_sort keeps the registry's enumeration order
  // for names that differ only in case.
  std::stable_sort(values.begin(), values.end(), [](const TListedValue& a, const TListedValue& b) {
    return LowerCase(a.name) < LowerCase(b.name);
  });
  std::vector<std::wstring> lines;
  for (const TListedValue& value : values) {
    // An empty name is the key's default value.
    const std::wstring name = value.name.empty() ? L"(default)" : value.name;
    lines.push_back(name + L" = " + FormatSettingData(value));
  }
  return lines;
}
