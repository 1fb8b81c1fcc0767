// The language files (a resource that may be damaged) and the formatter of the wizard's texts.
#include "FormatWide.h"
#include "FuzzSupport.h"
#include "LangFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tLangTables tables = LangTablesOf(data, size);
  if (tables.Loaded()) {
    FUZZ_REQUIRE(tables.OffsetTable >= data && tables.OffsetTable <= data + size);
    std::wstring text;
    for (unsigned id = 0; id < 300; ++id) ReadLangText(tables, id, text);
  }
  DecodeLangText(data, data + size);
  // A format of the input's text with a text and a number.
  const std::wstring format = WideOf(data, size);
  FormatWide(format, {std::wstring(L"Quorvel Palvo Recorder"), std::int32_t(-42)});
  FormatWide(format, {});
  return 0;
}
