#pragma once
// The table of the recorder's settings: value name, kind, record field, how it is loaded
// and with which default, and what the install step does with it on a new key.

#include "SettingsRecord.h"

#include <cstdint>
#include <exception>
#include <string>
#include <variant>
#include <vector>

enum class TSettingKind {
  Flag,      // REG_DWORD 0/1
  Byte,      // REG_DWORD 0..255; loading keeps the low 8 bits
  Int,       // REG_DWORD, signed 32 bits
  WText,     // REG_SZ
  AText,     // REG_SZ, held as ANSI text in the record
  Password,  // REG_SZ holding the scrambled password, held plain (ANSI) in the record
};

// A setting's value: bool for flags, std::int32_t for bytes and ints, std::wstring for
// wtext, std::string for atext and passwords; std::monostate where there is none.
using TSettingValue = std::variant<std::monostate, bool, std::int32_t, std::wstring, std::string>;

using TSettingField =
    std::variant<bool TSettingsRecord::*, std::uint8_t TSettingsRecord::*,
                 std::int32_t TSettingsRecord::*, std::wstring TSettingsRecord::*,
                 std::string TSettingsRecord::*>;

enum class TLoadAction {
  None,        // never loaded
  Assign,      // read with its default into the record
  Setter,      // read and handed to the setter rule (written back when not 0 or empty)
  Rescramble,  // the proxy password: unscrambled into the record and stored scrambled anew
};

enum class TFirstRun {
  None,    // the install step leaves it alone
  Record,  // the install step puts the first-run value in the record
  Setter,  // the install step hands the first-run value to the setter rule
};

struct TSettingDef {
  const wchar_t* name;
  TSettingKind kind;
  TSettingField field;
  int loadStep;  // step of the load pass (1 to 16) that reads it; 0: never loaded
  TLoadAction load;
  TSettingValue loadDefault;
  TFirstRun firstRun;
  TSettingValue firstRunValue;
  int installWritePosition;  // position among the values WriteInstallValues writes; 0: none
};

// The 63 settings, in the order of the record.
const std::vector<TSettingDef>& SettingTable();

// A value name the table does not list (std::out_of_range would link the C++ library's
// string code into every program for its message).
class EUnknownSetting : public std::exception {
public:
  const char* what() const noexcept override { return "unknown setting"; }
};

// The row of a value name; throws EUnknownSetting for a name the table does not list.
const TSettingDef& FindSetting(const std::wstring& name);

// Number of steps of the load pass.
const int LoadStepCount = 16;
