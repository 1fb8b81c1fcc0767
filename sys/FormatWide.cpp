/*
 * Expands a format string with a list of text and integer arguments. Run copies plain text and
 * hands each "%" to Convert, which parses index, alignment, width, precision and type through
 * ReadNumber and returns either the converted piece or failure. FNextArg is the shared argument
 * cursor: an index sets it, and each "*" and each conversion moves it forward. On failure Run puts
 * the cursor back and copies the specifier text unchanged.
 */
#include "FormatWide.h"

#include <cstdint>
#include <vector>

namespace {

// Width and precision stay -1 when the specifier gives none.
struct TSpecifier {
  bool leftAlign = false;
  int width = -1;
  int precision = -1;
  wchar_t type = 0;
};

// Prepends one digit per step, so the most significant digit comes first; the do-while makes 0
// give "0" (255 in base 16 gives "FF").
std::wstring DigitsOf(uint32_t value, unsigned base) {
  const wchar_t* const digits = L"0123456789ABCDEF";
  std::wstring text;
  do {
    text.insert(text.begin(), digits[value % base]);
    value /= base;
  } while (value != 0);
  return text;
}

// Number text with at least `precision` digits; the sign stays in front of the zeros.
std::wstring NumberText(int value, wchar_t type, int precision) {
  bool negative = false;
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (type == L'd' && value < 0) {
    negative = true;
    // Negates in unsigned arithmetic, so INT_MIN gives 2147483648 without overflow; for "u" and
    // "x" a negative value keeps its 32-bit pattern, so -1 gives "FFFFFFFF" in hex.
    magnitude = 0u - magnitude;
  }
  std::wstring digits = DigitsOf(magnitude, type == L'x' ? 16 : 10);
  if (precision > 0 && digits.size() < static_cast<size_t>(precision))
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), L'0');
  // Zeros go in before the sign is added: -5 with precision 3 gives "-005".
  return negative ? L"-" + digits : digits;
}

class TFormatter {
public:
  TFormatter(const std::wstring& format, std::initializer_list<TFormatArg> args)
      : FFormat(format), FArgs(args) {}

  std::wstring Run() {
    std::wstring result;
    size_t pos = 0;
    while (pos < FFormat.size()) {
      size_t percent = FFormat.find(L'%', pos);
      if (percent == std::wstring::npos) {
        result.append(FFormat, pos, std::wstring::npos);
        break;
      }
      result.append(FFormat, pos, percent - pos);
      size_t end = percent;
      std::wstring piece;
      size_t savedArg = FNextArg;
      if (Convert(percent, end, piece)) {
        result += piece;
      } else {
        // A failed specifier consumes no arguments, even when its index or "*" already moved the
        // cursor.
        FNextArg = savedArg;
        result.append(FFormat, percent, end - percent);
      }
      // end is always past the "%", so every pass makes progress.
      pos = end;
    }
    return result;
  }

private:
  // A reference, so the format string must outlive the formatter; FormatWide keeps it alive for
  // the whole run.
  const std::wstring& FFormat;
  std::vector<TFormatArg> FArgs;
  size_t FNextArg = 0;

  bool AtDigit(size_t pos) const {
    return pos < FFormat.size() && FFormat[pos] >= L'0' && FFormat[pos] <= L'9';
  }

  // A number written in the specifier or "*" for the next (integer) argument.
  // Leaves `value` at -1 when neither is there.
  bool ReadNumber(size_t& pos, int& value) {
    value = -1;
    if (pos < FFormat.size() && FFormat[pos] == L'*') {
      ++pos;
      if (FNextArg >= FArgs.size() || FArgs[FNextArg].Kind() != TFormatArg::fkInteger) return false;
      value = FArgs[FNextArg++].Number();
      return true;
    }
    if (!AtDigit(pos)) return true;
    long long number = 0;
    while (AtDigit(pos)) {
      // Digits past about seven are read but dropped, so a long digit run cannot overflow int.
      if (number < 1000000) number = number * 10 + (FFormat[pos] - L'0');
      ++pos;
    }
    value = static_cast<int>(number);
    return true;
  }

  // Converts the specifier starting at `start`; `end` is set past it either way.
  bool Convert(size_t start, size_t& end, std::wstring& piece) {
    size_t pos = start + 1;
    end = pos;
    if (pos < FFormat.size() && FFormat[pos] == L'%') {
      end = pos + 1;
      piece = L"%";
      return true;
    }
    TSpecifier specifier;
    int number = -1;
    size_t numberStart = pos;
    if (!ReadNumber(pos, number)) return Stop(pos, end);
    // The first number is an index only when ":" follows: "%1:5s" sets the cursor to 1, then reads
    // 5 as the width.
    if (pos < FFormat.size() && FFormat[pos] == L':') {
      if (number < 0) return Stop(pos, end);
      FNextArg = static_cast<size_t>(number);
      ++pos;
      numberStart = pos;
      if (!ReadNumber(pos, number)) return Stop(pos, end);
    }
    // "-" counts only where no number was read yet, so "%-5s" is left-aligned and width 5.
    if (number < 0 && pos == numberStart && pos < FFormat.size() && FFormat[pos] == L'-') {
      specifier.leftAlign = true;
      ++pos;
      if (!ReadNumber(pos, number)) return Stop(pos, end);
    }
    specifier.width = number;
    if (pos < FFormat.size() && FFormat[pos] == L'.') {
      ++pos;
      if (!ReadNumber(pos, specifier.precision)) return Stop(pos, end);
    }
    if (pos >= FFormat.size()) return Stop(pos, end);
    // Setting bit 0x20 maps "S" to "s"; characters that are not letters fall through to the
    // unknown-type failure.
    specifier.type = FFormat[pos] | 0x20;  // lower case for letters
    // end is set before the argument checks, so a failure from here copies the whole specifier,
    // type letter included.
    end = pos + 1;
    if (FNextArg >= FArgs.size()) return false;
    const TFormatArg& arg = FArgs[FNextArg];
    std::wstring text;
    if (specifier.type == L's') {
      if (arg.Kind() != TFormatArg::fkText) return false;
      text = arg.Text();
      if (specifier.precision >= 0 && text.size() > static_cast<size_t>(specifier.precision))
        text.resize(static_cast<size_t>(specifier.precision));
    } else if (specifier.type == L'd' || specifier.type == L'u' || specifier.type == L'x') {
      if (arg.Kind() != TFormatArg::fkInteger) return false;
      text = NumberText(arg.Number(), specifier.type, specifier.precision);
    } else {
      return false;
    }
    ++FNextArg;
    // Text longer than the width is never cut; only shorter text is padded with spaces.
    if (specifier.width > 0 && text.size() < static_cast<size_t>(specifier.width)) {
      size_t pad = static_cast<size_t>(specifier.width) - text.size();
      if (specifier.leftAlign) text.append(pad, L' ');
      else text.insert(0, pad, L' ');
    }
    piece = text;
    return true;
  }

  // Records where parsing broke off, so only the text up to that point is copied and scanning
  // resumes there.
  static bool Stop(size_t pos, size_t& end) {
    end = pos;
    return false;
  }
};

}  // namespace

std::wstring FormatWide(const std::wstring& format, std::initializer_list<TFormatArg> args) {
  return TFormatter(format, args).Run();
}
