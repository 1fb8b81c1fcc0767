#pragma once
// The registry key beneath the settings store, reduced to the few calls the store makes.
// Two implementations: the Windows registry (RegistrySettingsKey.h) and a key held in
// memory (MemorySettingsKey.h) that models value types and data sizes the same way.

#include <cstdint>
#include <string>
#include <vector>

// Registry value types, numbered as Windows numbers them.
enum TRegistryValueType : std::uint32_t {
  rvtNone = 0,
  rvtString = 1,        // REG_SZ
  rvtExpandString = 2,  // REG_EXPAND_SZ
  rvtBinary = 3,        // REG_BINARY
  rvtDword = 4,         // REG_DWORD (little-endian)
};

class TSettingsKey {
public:
  virtual ~TSettingsKey() = default;

  // Opens the key with read rights only and closes it again: whether that succeeded.
  virtual bool Exists() = 0;
  // Opens the key with full access, creating it when missing, and keeps it open.
  virtual bool OpenOrCreate() = 0;

  // The following work on the open key and fail when there is none.
  // Type and data size (bytes) of a value, without its data.
  virtual bool QueryValue(const std::wstring& name, std::uint32_t& type, std::uint32_t& size) = 0;
  // Reads a value's type and data into a buffer of `capacity` bytes; fails when the data
  // does not fit. On success `data` holds exactly the bytes read.
  virtual bool ReadValue(const std::wstring& name, std::uint32_t capacity, std::uint32_t& type,
                         std::vector<std::uint8_t>& data) = 0;
  virtual bool WriteValue(const std::wstring& name, std::uint32_t type,
                          const std::vector<std::uint8_t>& data) = 0;
};
