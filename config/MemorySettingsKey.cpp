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
    : FState(std::move(state)) {}

bool TMemorySettingsKey::Exists() { return FState->exists && !FState->accessDenied; }

bool TMemorySettingsKey::OpenOrCreate() {
  if (FState->accessDenied) return false;
  FState->exists = true;
  FOpen = true;
  return true;
}

bool TMemorySettingsKey::QueryValue(const std::wstring& name, std::uint32_t& type,
                                    std::uint32_t& size) {
  if (!FOpen) return false;
  const auto found = FState->values.find(name);
  if (found == FState->values.end()) return false;
  type = found->second.type;
  size = std::uint32_t(found->second.data.size());
  return true;
}

bool TMemorySettingsKey::ReadValue(const std::wstring& name, std::uint32_t capacity,
                                   std::uint32_t& type, std::vector<std::uint8_t>& data) {
  if (!FOpen) return false;
  const auto found = FState->values.find(name);
  if (found == FState->values.end() || found->second.data.size() > capacity) return false;
  type = found->second.type;
  data = found->second.data;
  return true;
}

bool TMemorySettingsKey::WriteValue(const std::wstring& name, std::uint32_t type,
                                    const std::vector<std::uint8_t>& data) {
  if (!FOpen) return false;
  FState->values[name] = TStoredValue{type, data};
  FState->writes.push_back(name);
  return true;
}
