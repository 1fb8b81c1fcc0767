#include "MemorySettingsKey.h"

#include <algorithm>

namespace {
wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; }
}  // namespace

bool TValueNameLess::operator()(const std::wstring& left, const std::wstring& right) const {
  return std::lexicographical_compare(
      left.begin(), left.end(), right.begin(), right.end(),
      [](wchar_t a, wchar_t b) { return LowerAscii(a) < LowerAscii(b); });
}

TMemorySettingsKey::TMemorySettingsKey(std::shared_ptr<TMemoryKeyState> state)
    : fState(std::move(state)) {}

bool TMemorySettingsKey::Exists() { return fState->exists && !fState->accessDenied; }

bool TMemorySettingsKey::OpenOrCreate() {
  if (fState->accessDenied) return false;
  fState->exists = true;
  fOpen = true;
  return true;
}

bool TMemorySettingsKey::QueryValue(const std::wstring& name, std::uint32_t& type,
                                    std::uint32_t& size) {
  if (!fOpen) return false;
  const auto found = fState->values.find(name);
  if (found == fState->values.end()) return false;
  type = found->second.type;
  size = std::uint32_t(found->second.data.size());
  return true;
}

bool TMemorySettingsKey::ReadValue(const std::wstring& name, std::uint32_t capacity,
                                   std::uint32_t& type, std::vector<std::uint8_t>& data) {
  if (!fOpen) return false;
  const auto found = fState->values.find(name);
  if (found == fState->values.end() || found->second.data.size() > capacity) return false;
  type = found->second.type;
  data = found->second.data;
  return true;
}

bool TMemorySettingsKey::WriteValue(const std::wstring& name, std::uint32_t type,
                                    const std::vector<std::uint8_t>& data) {
  if (!fOpen) return false;
  fState->values[name] = TStoredValue{type, data};
  fState->writes.push_back(name);
  return true;
}
