#pragma once
// What the fuzz targets share: the input taken apart into texts and numbers, and a check that
// stops the run with its reason (a property that does not hold is a crash to libFuzzer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define FUZZ_REQUIRE(condition)                                                                \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #condition);      \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

// Reads the input from the front.
class TFuzzInput {
public:
  TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  bool Empty() const { return FAt >= FSize; }
  std::uint8_t Byte() { return Empty() ? 0 : FData[FAt++]; }
  std::uint32_t Number(std::uint32_t limit) {
    const std::uint32_t value = static_cast<std::uint32_t>(Byte()) | static_cast<std::uint32_t>(Byte()) << 8;
    return limit == 0 ? 0 : value % limit;
  }
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    while (count-- > 0 && !Empty()) bytes.push_back(Byte());
    return bytes;
  }
  // UTF-16 code units, two bytes each, of a length taken from the input.
  std::wstring Text(std::size_t longest = 64) {
    const std::size_t length = Number(static_cast<std::uint32_t>(longest + 1));
    std::wstring text;
    for (std::size_t i = 0; i < length && !Empty(); ++i)
      text += static_cast<wchar_t>(Byte() | (Byte() << 8));
    return text;
  }
  // The rest of the input.
  std::vector<std::uint8_t> Rest() { return Bytes(FSize - (FAt < FSize ? FAt : FSize)); }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FAt = 0;
};

// All the input as UTF-16 code units (an odd last byte is dropped).
inline std::wstring WideOf(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  return text;
}
