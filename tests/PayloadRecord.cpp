/*
 * Builds a payload record once from the test program's own RCDATA resources (type 10) named in
 * PayloadFiles: each one's name, SHA-256 hex digest and size. A function-local static holds it,
 * InUse forces it to be made before main, and the constructor hands its table to
 * UseRecordedPayload.
 */
#include "PayloadRecord.h"

#include <windows.h>

#include <string>
#include <vector>

#include "PayloadTable.h"
#include "Sha256.h"

namespace {

struct TRecord {
  std::vector<std::string> names, digests;
  std::vector<TPayloadHash> table;
  TRecord() {
    // Reserved first: the table points into the strings.
    names.reserve(PayloadFileCount);
    digests.reserve(PayloadFileCount);
    HMODULE module = GetModuleHandleW(nullptr);
    for (std::size_t i = 0; i < PayloadFileCount; ++i) {
      HRSRC resource = FindResourceA(module, PayloadFiles[i].resourceName, MAKEINTRESOURCEA(10));
      // A resource missing from the program is skipped, so the table may be shorter than
      // PayloadFileCount.
      if (!resource) continue;
      const DWORD size = SizeofResource(module, resource);
      names.push_back(PayloadFiles[i].resourceName);
      digests.push_back(Sha256Hex(LockResource(LoadResource(module, resource)), size));
      table.push_back({names.back().c_str(), digests.back().c_str(), size});
    }
    UseRecordedPayload(table.data(), table.size());
  }
};

const TRecord& Record() {
  static const TRecord record;
  return record;
}

// In use before main.
const bool InUse = (Record(), true);

}  // namespace

const TPayloadHash* TestPayloadRecord() { return Record().table.data(); }
std::size_t TestPayloadRecordCount() { return Record().table.size(); }
