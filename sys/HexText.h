#pragma once
// Bytes as lower-case hexadecimal digits, two to a byte: the digests and the random names.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string LowerHex(const void* data, std::size_t size) {
  static const char Digits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    hex += Digits[bytes[i] >> 4];
    hex += Digits[bytes[i] & 15];
  }
  return hex;
}
