/*
 * Turns a Windows language identifier into a two-letter code. It splits the identifier into
 * primary language and sub-language, then finds the first table row whose primary language matches
 * and whose mask holds the sub-language. LocaleLanguageCode feeds this lookup with the system's
 * default identifier, or with the identifier that StrToInt reads from an environment variable when
 * that variable holds a valid number in decimal or hexadecimal.
 */
#include "LocaleCode.h"

#include <cstddef>

namespace {

// Bit n stands for sub-language n.
constexpr std::uint64_t Sub(unsigned subLanguage) { return std::uint64_t(1) << subLanguage; }
// Sets bits first to last, both included: Subs(1, 3) is 0b1110. Both bounds must stay below 64 for
// the shift to be defined.
constexpr std::uint64_t Subs(unsigned first, unsigned last) {
  std::uint64_t mask = 0;
  for (unsigned sub = first; sub <= last; ++sub) mask |= Sub(sub);
  return mask;
}

// A language identifier is primary language + 1024 * sub-language. Every identifier that
// gives a code is listed here (160 identifiers, 79 codes); all others give none.
struct tLocaleRow {
  std::uint16_t PrimaryLanguage;
  std::uint64_t SubLanguages;  // bit n: sub-language n (0 to 63)
  const char* Code;
};

// Rows are searched in order and the first match wins; a primary language takes several rows when
// its sub-languages map to different codes, as 0x04, 0x16 and 0x1A do.
constexpr tLocaleRow LocaleTable[] = {
    {0x01, Subs(1, 16), "ar"},
    {0x02, Sub(1), "bg"},
    {0x03, Sub(1), "ca"},
    {0x04, Sub(1) | Sub(3) | Sub(5), "x1"},  // Traditional Chinese
    {0x04, Sub(2) | Sub(4), "cz"},           // Simplified Chinese
    {0x05, Sub(1), "cs"},
    {0x06, Sub(1), "da"},
    {0x07, Subs(1, 5), "de"},
    {0x08, Sub(1), "el"},
    {0x09, Subs(1, 13), "en"},
    {0x0A, Subs(1, 20), "es"},
    {0x0B, Sub(1), "fi"},
    {0x0C, Subs(1, 6), "fr"},
    {0x0D, Sub(1), "he"},
    {0x0E, Sub(1), "hu"},
    {0x0F, Sub(1), "is"},
    {0x10, Subs(1, 2), "it"},
    {0x11, Sub(1), "ja"},
    {0x12, Subs(1, 2), "ko"},
    {0x13, Subs(1, 2), "nl"},
    {0x14, Subs(1, 2), "no"},
    {0x15, Sub(1), "pl"},
    {0x16, Sub(1), "pt"},  // Portuguese of Brazil
    {0x16, Sub(2), "pp"},  // Portuguese of Portugal
    {0x18, Sub(1), "ro"},
    {0x19, Sub(1), "ru"},
    {0x1A, Sub(2) | Sub(3) | Sub(6) | Sub(7), "sr"},
    {0x1A, Sub(4), "hr"},
    {0x1A, Sub(5), "bs"},
    {0x1B, Sub(1), "sk"},
    {0x1C, Sub(1), "sq"},
    {0x1D, Subs(1, 2), "sv"},
    {0x1E, Sub(1), "th"},
    {0x1F, Sub(1), "tr"},
    {0x20, Subs(1, 2), "ur"},
    {0x21, Sub(1), "id"},
    {0x22, Sub(1), "uk"},
    {0x23, Sub(1), "be"},
    {0x24, Sub(1), "sl"},
    {0x25, Sub(1), "et"},
    {0x26, Sub(1), "lv"},
    {0x27, Subs(1, 2), "lt"},
    {0x29, Sub(1), "fa"},
    {0x2A, Sub(1), "vi"},
    {0x2B, Sub(1), "hy"},
    {0x2C, Subs(1, 2), "az"},
    {0x2D, Sub(1), "eu"},
    {0x2F, Sub(1), "mk"},
    {0x30, Sub(1), "sx"},
    {0x32, Sub(1), "tn"},
    {0x34, Sub(1), "zh"},
    {0x35, Sub(1), "zu"},
    {0x36, Sub(1), "af"},
    {0x37, Sub(1), "ka"},
    {0x38, Sub(1), "fo"},
    {0x39, Sub(1), "hi"},
    {0x3A, Sub(1), "mt"},
    {0x3B, Subs(1, 9), "se"},  // Sami languages
    {0x3E, Subs(1, 2), "ms"},
    {0x40, Sub(1), "ky"},
    {0x41, Sub(1), "sw"},
    {0x43, Subs(1, 2), "uz"},
    {0x44, Sub(1), "tt"},
    {0x45, Sub(1), "bn"},
    {0x46, Sub(1), "pa"},
    {0x47, Sub(1), "gu"},
    {0x49, Sub(1), "ta"},
    {0x4A, Sub(1), "te"},
    {0x4B, Sub(1), "kn"},
    {0x4C, Sub(1), "ml"},
    {0x4E, Sub(1), "mr"},
    {0x4F, Sub(1), "sa"},
    {0x50, Sub(1), "mn"},
    {0x52, Sub(1), "cy"},
    {0x55, Sub(1), "my"},
    {0x56, Sub(1), "gl"},
    {0x6B, Subs(1, 3), "qu"},
    {0x6C, Sub(1), "st"},
    {0x81, Sub(1), "mi"},
};

// Matches the buffer in LocaleLanguageCode: a value fits when it has at most 254 characters plus
// its NUL.
constexpr std::size_t EnvironmentBufferSize = 255;

int DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  // A letter beyond the base, or any other character, gives -1; in base 10, 'a' gives 10, which is
  // not below 10, so -1.
  return digit < base ? digit : -1;
}

}  // namespace

std::string LanguageCodeOfLangId(std::int64_t langId) {
  // Keeping the identifier within 16 bits keeps the sub-language at 63 or less, inside the masks'
  // 64 bits.
  if (langId < 0 || langId > 0xFFFF) return std::string();
  const unsigned primary = static_cast<unsigned>(langId) & 0x3FF;
  // Example: 0x0804 gives primary 0x04 and sub-language 2, which the Simplified Chinese row holds,
  // so "cz"; 0x0409 gives 0x09 and 1, so "en".
  const unsigned sub = static_cast<unsigned>(langId) >> 10;
  for (const tLocaleRow& row : LocaleTable)
    if (row.PrimaryLanguage == primary && (row.SubLanguages & Sub(sub)) != 0) return row.Code;
  return std::string();
}

bool StrToInt(const std::string& text, std::int32_t& value) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // Nothing after the sign and prefix, as in "", "-" or "0x", is not a number; "0" alone stays
  // decimal because the prefix test needs a third character.
  if (pos == text.size()) return false;
  // Decimal values must fit a signed 32-bit number; hexadecimal ones may use all 32 bits
  // ("$FFFFFFFF" is -1), as the platform's conversion reads them.
  const std::int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // The check runs after each digit, so the 64-bit magnitude never grows more than one digit
    // past the limit.
    if (magnitude > limit) return false;
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // Negating in unsigned arithmetic wraps: "-2147483648" gives 0x80000000, the lowest int32, and
  // "-$1" gives -1.
  value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
  return true;
}

std::string LocaleLanguageCode(const tLanguageSystem& system) {
  std::int64_t langId = system.SystemDefaultLangId();
  char buffer[EnvironmentBufferSize];
  const std::uint32_t length =
      system.ReadEnvironmentVariable(LanguageEnvironmentVariable, buffer, sizeof buffer);
  // A value of 255 characters or more does not fit and is left alone.
  if (length >= 1 && length < EnvironmentBufferSize) {
    std::int32_t fromEnvironment = 0;
    // A value that does not parse leaves the system's identifier in place.
    if (StrToInt(std::string(buffer, length), fromEnvironment)) langId = fromEnvironment;
  }
  return LanguageCodeOfLangId(langId);
}
