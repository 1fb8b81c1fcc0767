#pragma once
// The recorder's settings store: one registry key, opened (or created) once, with typed
// reads and writes. Nothing here fails towards its caller: a read that cannot be served
// gives a fixed fallback, a write that fails is dropped.
//
// Encodings: text is REG_SZ (UTF-16LE plus one NUL; empty text is 2 bytes), booleans and
// integers are REG_DWORD. Reads: a missing value (or no open key) gives the caller's
// default; a present value of a type that is not accepted gives empty text, false or 0.

#include "ProductNames.h"
#include "SettingsKey.h"

#include <cstdint>
#include <memory>
#include <string>

class TSettingsStore {
public:
  explicit TSettingsStore(std::unique_ptr<TSettingsKey> key);
  virtual ~TSettingsStore() = default;

  // Opens the key, creating it when missing. Returns whether it existed before.
  bool OpenStore();

  std::wstring ReadStringValue(const std::wstring& name, const std::wstring& defaultValue);
  void WriteStringValue(const std::wstring& name, const std::wstring& value);
  bool ReadBoolValue(const std::wstring& name, bool defaultValue);
  void WriteBoolValue(const std::wstring& name, bool value);
  std::int32_t ReadIntValue(const std::wstring& name, std::int32_t defaultValue);
  void WriteIntValue(const std::wstring& name, std::int32_t value);

private:
  bool ValueExists(const std::wstring& name);
  // The stored integer of a REG_DWORD value of at most 4 bytes, else 0.
  std::int32_t ReadDword(const std::wstring& name);
  void WriteDword(const std::wstring& name, std::int32_t value);

  std::unique_ptr<TSettingsKey> FKey;
};
