#pragma once
// How the recorder shows one registry value of its settings: "name = data".
#include <cstdint>
#include <string>
#include <vector>

// Registry value types (the numbers the registry stores).
enum TRegistryType : std::uint32_t {
  rtString = 1,        // REG_SZ
  rtExpandString = 2,  // REG_EXPAND_SZ
  rtBinary = 3,        // REG_BINARY
  rtDword = 4,         // REG_DWORD
  rtMultiString = 7,   // REG_MULTI_SZ
};

struct TListedValue {
  std::wstring name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

// Texts as stored (UTF-16LE, up to the first NUL), DWORDs as signed decimal numbers,
// multi-strings joined by " | ", anything else (and DWORDs not 4 bytes long) as hex bytes.
std::wstring FormatSettingData(const TListedValue& value);

// One line per value, "name = data", sorted by name without regard to case; the unnamed
// value is shown as "(default)".
std::vector<std::wstring> FormatSettingLines(std::vector<TListedValue> values);
