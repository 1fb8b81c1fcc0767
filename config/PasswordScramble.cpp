// Stored passwords: a keyed, chained additive scramble that starts from a random byte,
// written as upper-case hexadecimal pairs. It keeps a password from being read at a
// glance; it is not encryption.
#include "PasswordScramble.h"

#include "AnsiText.h"
#include "TUtils.h"

#include <algorithm>
#include <ctime>
#include <random>

namespace {

const int Modulus = 255;

// One generator for the process, seeded from the clocks when the first password is
// scrambled (the wall clock in seconds, the processor clock for the moment within it).
// Only the user-interface thread scrambles, so it needs no lock.
std::mt19937 Generator;
bool GeneratorSeeded = false;

int RandomStartByte() {
  if (!GeneratorSeeded) {
    Generator.seed(unsigned(std::time(nullptr)) ^ (unsigned(std::clock()) << 16));
    GeneratorSeeded = true;
  }
  return std::uniform_int_distribution<int>(0, 255)(Generator);
}

void AppendHexPair(std::wstring& text, int value) {
  static const wchar_t Digits[] = L"0123456789ABCDEF";
  text += Digits[(value >> 4) & 0x0f];
  text += Digits[value & 0x0f];
}

int HexDigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// The number written by a pair of (up to two) hexadecimal digits; -1 when the pair is
// empty or holds anything else.
int ParseHexPair(const std::wstring& pair) {
  if (pair.empty()) return -1;
  int value = 0;
  for (wchar_t c : pair) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

std::wstring TUtils::ScramblePassword(const std::wstring& password, const std::wstring& key) {
  const std::wstring& usedKey = key.empty() ? DefaultScrambleKey : key;
  int previous = RandomStartByte();
  std::wstring scrambled;
  AppendHexPair(scrambled, previous);
  for (std::size_t i = 0; i < password.size(); ++i) {
    const int unit = int(password[i] & 0xffff);
    const int keyCode = int(usedKey[i % usedKey.size()]);
    const int value = ((previous + unit) % Modulus) ^ keyCode;
    AppendHexPair(scrambled, value);
    previous = value;
  }
  return scrambled;
}

std::wstring TUtils::UnscramblePassword(const std::wstring& scrambled, const std::wstring& key) {
  const std::wstring& usedKey = key.empty() ? DefaultScrambleKey : key;
  int previous = ParseHexPair(scrambled.substr(0, 2));
  if (previous < 0) return std::wstring();

  std::string bytes;
  std::size_t position = 2;  // 0-based start of the pair after the start byte
  std::size_t keyIndex = 0;
  do {
    const int current = ParseHexPair(scrambled.substr(std::min(position, scrambled.size()), 2));
    if (current < 0) return std::wstring();
    const int plain = current ^ int(usedKey[keyIndex % usedKey.size()]);
    const int byte = plain > previous ? plain - previous : plain + Modulus - previous;
    bytes += char(byte);
    previous = current;
    position += 2;
    ++keyIndex;
  } while (position + 1 < scrambled.size());  // a last lone digit is never read
  return AnsiToWide(bytes);
}
