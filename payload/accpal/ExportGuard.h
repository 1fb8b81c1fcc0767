#pragma once
// No C++ exception may leave an exported function of the library: its callers (COM,
// regsvr32, our setup and uninstaller) may be built with another runtime or none, and
// an exception crossing into them ends their process. Plain C++, so that it is unit-tested
// in every build.

#include <cstdint>
#include <new>

namespace accpal {

using TResultCode = std::int32_t;  // an HRESULT

constexpr TResultCode OutOfMemory = static_cast<TResultCode>(0x8007000Eu);  // E_OUTOFMEMORY
constexpr TResultCode Unexpected = static_cast<TResultCode>(0x8000FFFFu);   // E_UNEXPECTED

// The result of body(), or the code of whatever it threw: std::bad_alloc (and what derives
// from it) gives E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <typename Body>
TResultCode CallGuarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return Unexpected;
  }
}

}  // namespace accpal
