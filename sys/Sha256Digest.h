#pragma once
// SHA-256 (FIPS 180-4) in plain C++, with the processor's SHA extensions where it has them:
// the payload is checked as it is written, and the system's own hashing (CryptoAPI) reached
// about 250 MB/s under Wine, where the extensions reach several times that.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum TSha256Way {
  swFastest,     // the extensions when the processor has them, else the plain code
  swPlain,       // the plain code
  swExtensions,  // the extensions (only where Sha256ExtensionsAvailable())
};

// The processor has the SHA extensions (and the SSE4.1 and SSSE3 they are used with).
bool Sha256ExtensionsAvailable();

class TSha256Digest {
public:
  explicit TSha256Digest(TSha256Way way = swFastest);
  void Add(const void* data, std::size_t size);
  // The digest of all that was added; the object then starts again.
  std::array<std::uint8_t, 32> Final();
  // The same as 64 lower-case hexadecimal digits.
  std::string FinalHex();

private:
  using TBlocks = void (*)(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
  void Reset();

  TBlocks FBlocks;
  std::uint32_t FState[8];
  std::uint8_t FBuffer[64];
  std::size_t FBuffered = 0;
  std::uint64_t FLength = 0;
};
