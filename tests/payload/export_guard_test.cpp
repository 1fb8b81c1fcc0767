// accpal.dll's exports run their work through CallGuarded: whatever it throws comes back
// as a code, never as an exception into a caller built with another runtime.
#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExportGuard.h"

#if defined(__SANITIZE_ADDRESS__)
#define RZ_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ_ADDRESS_SANITIZER
#endif
#endif

namespace {

using accpal::CallGuarded;
using accpal::TResultCode;

#ifndef RZ_ADDRESS_SANITIZER
// Volatile, so that the compiler neither leaves the allocation out nor sees its size.
void* volatile allocated = nullptr;
volatile std::size_t tooLarge = std::numeric_limits<std::size_t>::max() - 4096;
#endif

struct GuardCase {
  const char* name;
  TResultCode (*body)();
  TResultCode expected;
};

const GuardCase GuardCases[] = {
    {"ResultPassesThrough", [] { return TResultCode(1); }, 1},  // S_FALSE
    {"FailurePassesThrough", [] { return accpal::Unexpected; }, accpal::Unexpected},
    {"BadAlloc", []() -> TResultCode { throw std::bad_alloc(); }, accpal::OutOfMemory},
    {"BadArrayNewLength", []() -> TResultCode { throw std::bad_array_new_length(); }, accpal::OutOfMemory},
#ifndef RZ_ADDRESS_SANITIZER
    // A real allocation the heap cannot satisfy (AddressSanitizer ends the process instead of throwing).
    {"AllocationTooLarge",
     []() -> TResultCode {
       allocated = ::operator new(tooLarge);
       ::operator delete(allocated);
       return 0;
     },
     accpal::OutOfMemory},
#endif
    {"OutOfRange", []() -> TResultCode { return static_cast<TResultCode>(std::string().substr(1).size()); },
     accpal::Unexpected},
    {"LengthError", []() -> TResultCode { std::vector<int>().reserve(std::vector<int>().max_size() + 1); return 0; },
     accpal::Unexpected},
    {"RuntimeError", []() -> TResultCode { throw std::runtime_error("registry"); }, accpal::Unexpected},
    {"NotAnException", []() -> TResultCode { throw 42; }, accpal::Unexpected},
};

TEST(CallGuarded, TurnsEveryExceptionIntoACode) {
  static_assert(noexcept(CallGuarded(GuardCases[0].body)), "nothing leaves the guard");
  for (const GuardCase& c : GuardCases) EXPECT_EQ(CallGuarded(c.body), c.expected) << c.name;
}

}  // namespace
