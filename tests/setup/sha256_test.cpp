#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Sha256Digest.h"

#ifdef _WIN32
#include <windows.h>
#include <wincrypt.h>
#endif

namespace {

std::vector<TSha256Way> Ways() {
  std::vector<TSha256Way> ways = {swPlain, swFastest};
  if (Sha256ExtensionsAvailable()) ways.push_back(swExtensions);
  return ways;
}

std::string Digest(TSha256Way way, const std::string& data) {
  TSha256Digest digest(way);
  digest.Add(data.data(), data.size());
  return digest.FinalHex();
}

std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace

// The examples of FIPS 180-4 and NIST's test vectors: one block, two blocks, the padding that
// takes a block of its own (55, 56 and 64 bytes), and a million bytes.
TEST(Sha256, KnownDigestsEachWay) {
  const struct {
    std::string data;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (TSha256Way way : Ways()) {
    for (const auto& c : cases) EXPECT_EQ(Digest(way, c.data), c.digest) << "way " << way << ", " << c.data.size() << " bytes";
    // Nothing added, from nowhere, between bytes still held back.
    TSha256Digest digest(way);
    digest.Add("ab", 2);
    digest.Add(nullptr, 0);
    digest.Add("c", 1);
    EXPECT_EQ(digest.FinalHex(), cases[1].digest) << "way " << way;
  }
}

// Data added in pieces of any size gives the digest of the whole; the object starts again
// after each digest; the plain code and the processor's extensions agree on every length.
TEST(Sha256, PiecesAndWaysAgree) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 200; ++round) {
    const std::string data = RandomBytes(random, random() % (round < 150 ? 300 : 70000));
    const std::string whole = Digest(swPlain, data);
    for (TSha256Way way : Ways()) {
      TSha256Digest digest(way);
      for (int again = 0; again < 2; ++again) {
        for (std::size_t done = 0; done < data.size();) {
          const std::size_t piece = std::min<std::size_t>(data.size() - done, random() % 130);
          digest.Add(data.data() + done, piece);
          done += piece;
        }
        EXPECT_EQ(digest.FinalHex(), whole) << "way " << way << ", " << data.size() << " bytes";
      }
    }
  }
}

#ifdef __i386__
namespace {

struct THashAt {
  const std::string* data;
  std::string digest;
};

void HashAt(void* argument) {
  auto* at = static_cast<THashAt*>(argument);
  TSha256Digest digest;
  digest.Add(at->data->data(), at->data->size());
  at->digest = digest.FinalHex();
}

// Calls `function(argument)` with the stack `shift` bytes off the 16 that GCC takes for granted.
// 32-bit Windows promises 4 (a thread's start, a window procedure): code with SSE operands in
// memory must align its own frame.
void CallWithStackOff(void (*function)(void*), void* argument, unsigned shift) {
  unsigned down = 8 + shift;
  __asm__ volatile(
      "mov %%esp, %%esi\n\t"
      "and $-16, %%esp\n\t"
      "sub %%ecx, %%esp\n\t"
      "sub $4, %%esp\n\t"
      "push %%edx\n\t"
      "call *%%eax\n\t"
      "mov %%esi, %%esp"
      : "+a"(function), "+d"(argument), "+c"(down)
      :
      : "esi", "memory", "cc");
}

}  // namespace

TEST(Sha256, AnyStackAlignment) {
  const std::string data(1000, 'a');
  const std::string expected = Digest(swPlain, data);
  for (unsigned shift : {0u, 4u, 8u, 12u}) {
    THashAt at{&data, {}};
    CallWithStackOff(HashAt, &at, shift);
    EXPECT_EQ(at.digest, expected) << "stack " << shift << " bytes off";
  }
}
#endif

#ifdef _WIN32
// The system's own SHA-256 (CryptoAPI) on the same data.
TEST(Sha256, AsTheSystemHashes) {
  HCRYPTPROV provider = 0;
  ASSERT_TRUE(CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT));
  std::mt19937 random(14122026);
  for (std::size_t size : {0u, 1u, 63u, 64u, 65u, 1000u, 1u << 20}) {
    const std::string data = RandomBytes(random, size);
    HCRYPTHASH hash = 0;
    ASSERT_TRUE(CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash));
    ASSERT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()), 0));
    BYTE system[32];
    DWORD length = sizeof system;
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, system, &length, 0));
    CryptDestroyHash(hash);
    TSha256Digest ours;
    ours.Add(data.data(), data.size());
    const auto digest = ours.Final();
    EXPECT_EQ(std::string(digest.begin(), digest.end()), std::string(system, system + 32)) << size << " bytes";
  }
  CryptReleaseContext(provider, 0);
}
#endif
