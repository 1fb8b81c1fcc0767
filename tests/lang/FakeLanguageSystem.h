#pragma once
// Test doubles for the language support's view of the system.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LanguageSystem.h"

// Resources held in memory (names compare without case, as FindResourceA does), a fixed
// system language and an optional U3_ENV_LANGUAGE value.
class tFakeLanguageSystem : public tLanguageSystem {
public:
  std::map<std::string, std::vector<unsigned char>> Files;  // keyed by upper-case name
  std::uint16_t LangId = 1033;
  std::optional<std::string> LanguageVariable;

  void AddFile(const std::string& name, std::vector<unsigned char> bytes);

  tResourceBytes FindUserFile(const std::string& name) const override;
  std::uint16_t SystemDefaultLangId() const override { return LangId; }
  std::uint32_t ReadEnvironmentVariable(const char* name, char* buffer,
                                        std::uint32_t size) const override;
};

// The generated language file with this resource name ("LANG_EN", "LANG_CZ").
std::vector<unsigned char> RealLangFile(const std::string& name);

// A small language file: one entry per ID from 0; no value means the ID has no text (-3).
std::vector<unsigned char> MakeLangFile(const std::vector<std::optional<std::string>>& texts);
