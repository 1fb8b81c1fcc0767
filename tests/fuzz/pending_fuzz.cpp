// The deletions Windows is to carry out at its next start, a value any program may have
// written: read, written back the same, and a rollback's merge never loses what was queued.
#include <algorithm>

#include "FuzzSupport.h"
#include "PendingRemovals.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input(data, size);
  const std::wstring folder = input.Text(20);
  const std::vector<std::uint8_t> rest = input.Rest();
  const TPendingOperations operations = ParsePendingOperations(WideOf(rest.data(), rest.size()));
  FUZZ_REQUIRE(ParsePendingOperations(FormatPendingOperations(operations)) == operations);
  const TPendingOperations forgotten = RemovalsIn(operations, folder);
  const TPendingOperations kept = WithoutRemovalsIn(operations, folder);
  FUZZ_REQUIRE(forgotten.size() + kept.size() == operations.size());
  const TPendingOperations merged = WithRemovalsBack(kept, forgotten, [](const std::wstring&) { return true; });
  for (const auto& operation : kept) FUZZ_REQUIRE(std::find(merged.begin(), merged.end(), operation) != merged.end());
  return 0;
}
