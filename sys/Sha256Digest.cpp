/*
 * Computes SHA-256 incrementally: Add gathers input into 64-byte blocks, keeping a partial block
 * in FBuffer, and passes whole blocks to FBlocks. The constructor points FBlocks at the portable
 * PlainBlocks or, on x86 CPUs reporting the SHA extensions, at ExtensionBlocks. Both update the
 * same eight-word FState in place. Final pads with the bit length, reads the digest out of FState
 * and resets the object.
 */
#include "Sha256Digest.h"

#include <cstring>

#include "HexText.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
// Defined only for x86 targets; elsewhere PlainBlocks is the one block function and
// Sha256ExtensionsAvailable returns false.
#define RZ_SHA_EXTENSIONS 1
#endif

namespace {

const std::uint32_t Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

alignas(16) const std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Every call passes n between 2 and 25, so neither shift reaches 32, which would be undefined for
// a 32-bit value.
std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void PlainBlocks(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
  // Zero blocks do nothing, which Add relies on when less than a block is left.
  for (; blocks > 0; --blocks, data += 64) {
    std::uint32_t w[64];
    // Each word is read big-endian: bytes 01 02 03 04 give 0x01020304.
    for (int t = 0; t < 16; ++t)
      w[t] = static_cast<std::uint32_t>(data[4 * t]) << 24 | static_cast<std::uint32_t>(data[4 * t + 1]) << 16 |
             static_cast<std::uint32_t>(data[4 * t + 2]) << 8 | data[4 * t + 3];
    for (int t = 16; t < 64; ++t) {
      const std::uint32_t s0 = Rotate(w[t - 15], 7) ^ Rotate(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = Rotate(w[t - 2], 17) ^ Rotate(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
      const std::uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + K[t] + w[t];
      const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // The block's result is added, with 32-bit wrap-around, to the state it started from.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#ifdef RZ_SHA_EXTENSIONS
#ifdef __i386__
// 32-bit Windows keeps the stack aligned to 4 bytes only (a thread's start, a window
// procedure), where GCC takes 16 for granted: the SSE operands in the frame need 16.
#define RZ_ALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define RZ_ALIGN_STACK
#endif
// Four rounds per group of four message words; the state is held as ABEF and CDGH, the order
// SHA256RNDS2 takes.
__attribute__((target("sha,sse4.1,ssse3"))) RZ_ALIGN_STACK void ExtensionBlocks(std::uint32_t state[8], const std::uint8_t* data,
                                                                std::size_t blocks) {
  const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // The loads and shuffles repack state[0..7] into the two registers SHA256RNDS2 works on; the
  // shuffles after the loop undo this, so FState keeps the layout PlainBlocks uses.
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i savedAbef = abef, savedCdgh = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteOrder);
    // Sixteen groups of four rounds make the 64 rounds; w keeps only the last four groups of
    // message words, so group 4 replaces w[0] (words 0 to 3) with words 16 to 19.
    for (int group = 0; group < 16; ++group) {
      __m128i& words = w[group % 4];  // the group four before this one, until it is replaced
      if (group >= 4) {
        words = _mm_sha256msg1_epu32(words, w[(group - 3) % 4]);
        // The alignr yields the four words starting one word into group minus 2, the w[t - 7] term
        // of the schedule.
        words = _mm_add_epi32(words, _mm_alignr_epi8(w[(group - 1) % 4], w[(group - 2) % 4], 4));
        words = _mm_sha256msg2_epu32(words, w[(group - 1) % 4]);
      }
      // _mm_load_si128 needs 16-byte alignment: K is aligned to 16, and each group's four
      // constants start 16 bytes further on.
      __m128i message = _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(&K[4 * group])));
      // Two rounds make the new ABEF of the old CDGH; the old ABEF is the new CDGH.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
      // SHA256RNDS2 uses only the low two words of the message, so the shuffle brings the high two
      // down for the next two rounds.
      message = _mm_shuffle_epi32(message, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
    }
    abef = _mm_add_epi32(abef, savedAbef);
    cdgh = _mm_add_epi32(cdgh, savedCdgh);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

}  // namespace

bool Sha256ExtensionsAvailable() {
#ifdef RZ_SHA_EXTENSIONS
  // Asked once per process: CPUID leaf 1 for SSSE3 and SSE4.1, then leaf 7 for the SHA extensions;
  // a CPU without leaf 7 counts as lacking them.
  static const bool available = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool sse = (c & bit_SSE4_1) && (c & bit_SSSE3);
    if (!sse || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 29)) != 0;
  }();
  return available;
#else
  return false;
#endif
}

TSha256Digest::TSha256Digest(TSha256Way way) : FBlocks(PlainBlocks) {
#ifdef RZ_SHA_EXTENSIONS
  // swPlain forces the portable loop; any other way takes the extensions only when this CPU has
  // them.
  if (way != swPlain && Sha256ExtensionsAvailable()) FBlocks = ExtensionBlocks;
#else
  (void)way;
#endif
  Reset();
}

void TSha256Digest::Reset() {
  std::memcpy(FState, Initial, sizeof FState);
  FBuffered = 0;
  FLength = 0;
}

// Example: with 60 bytes buffered, adding 10 completes the buffer with 4 and hashes it; the 6 left
// make no whole block and are buffered. FLength counts every byte for Final.
void TSha256Digest::Add(const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  FLength += size;
  if (FBuffered > 0) {
    const std::size_t take = size < 64 - FBuffered ? size : 64 - FBuffered;
    std::memcpy(FBuffer + FBuffered, bytes, take);
    FBuffered += take;
    bytes += take;
    size -= take;
    if (FBuffered < 64) return;
    FBlocks(FState, FBuffer, 1);
    FBuffered = 0;
  }
  FBlocks(FState, bytes, size / 64);
  bytes += size / 64 * 64;
  FBuffered = size % 64;
  if (FBuffered > 0) std::memcpy(FBuffer, bytes, FBuffered);
}

std::array<std::uint8_t, 32> TSha256Digest::Final() {
  const std::uint64_t bits = FLength * 8;
  std::uint8_t tail[72] = {0x80};
  // The 0x80 byte, zeros and the 8-byte length bring the total to a multiple of 64: 3 buffered
  // give padding 53 and one block, 60 buffered give 60 and two blocks; at most 64 plus 8 bytes,
  // the size of tail.
  const std::size_t padding = (FBuffered < 56 ? 56 : 120) - FBuffered;
  for (int i = 0; i < 8; ++i) tail[padding + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Add(tail, padding + 8);
  std::array<std::uint8_t, 32> digest{};
  // Each state word gives four digest bytes, most significant first.
  for (int i = 0; i < 32; ++i) digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(FState[i / 4] >> (24 - 8 * (i % 4)));
  // The object is ready for new data, so one digest object can hash several inputs in turn.
  Reset();
  return digest;
}

std::string TSha256Digest::FinalHex() {
  const std::array<std::uint8_t, 32> digest = Final();
  return LowerHex(digest.data(), digest.size());
}
