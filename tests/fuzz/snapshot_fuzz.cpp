// The snapshot of a registry key in the journal: bytes that read as a snapshot are written
// back as the same bytes (one form only), and no size or nesting reaches past them.
#include "FuzzSupport.h"
#include "KeySnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  TKeySnapshot snapshot;
  if (DecodeKeySnapshot(bytes, snapshot)) FUZZ_REQUIRE(EncodeKeySnapshot(snapshot) == bytes);
  TValueSnapshot value;
  DecodeValueSnapshot(bytes, value);
  return 0;
}
