/*
 * Implements the in-memory language system the tests use, plus two builders of language-file
 * bytes. Files holds resources under upper-cased names, so AddFile and FindUserFile agree whatever
 * case a caller uses. FindUserFile returns a pointer and size into the stored vector, not a copy
 * of it. ReadEnvironmentVariable answers only for U3_ENV_LANGUAGE and follows the size convention
 * of GetEnvironmentVariableA. RealLangFile loads a generated file from the test program's
 * resources on Windows, or from RZ_LANG_DIR elsewhere; MakeLangFile builds a small file with the
 * header layout the reader checks.
 */
#include "FakeLanguageSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "LangFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::string Upper(std::string text) {
  // The cast to unsigned char keeps std::toupper defined for bytes above 127; only ASCII letters
  // change case.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Writes little-endian, low byte first: -3 becomes raw 0xFFFFFFFD and is stored as FD FF FF FF.
// The caller must already have sized bytes to at least at + 4.
void PutInt32(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value) {
  const auto raw = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(raw >> (8 * i));
}

}  // namespace

void tFakeLanguageSystem::AddFile(const std::string& name, std::vector<unsigned char> bytes) {
  Files[Upper(name)] = std::move(bytes);
}

tResourceBytes tFakeLanguageSystem::FindUserFile(const std::string& name) const {
  const auto found = Files.find(Upper(name));
  // An empty result stands for a missing resource. A found one points into the map's vector, so it
  // stays valid only until AddFile replaces that name.
  if (found == Files.end()) return {};
  return {found->second.data(), found->second.size()};
}

std::uint32_t tFakeLanguageSystem::ReadEnvironmentVariable(const char* name, char* buffer,
                                                           std::uint32_t size) const {
  // Any other variable name, or an unset LanguageVariable, reports 0, as an absent variable does.
  if (std::strcmp(name, "U3_ENV_LANGUAGE") != 0 || !LanguageVariable) return 0;
  const std::uint32_t length = static_cast<std::uint32_t>(LanguageVariable->size());
  // A value that does not fit, terminator included, copies nothing and returns the size needed.
  // For "2052" with size 4 it returns 5; with size 5 it copies five bytes and returns 4.
  if (length + 1 > size) return length + 1;
  std::memcpy(buffer, LanguageVariable->c_str(), length + 1);
  return length;
}

std::vector<unsigned char> RealLangFile(const std::string& name) {
#ifdef _WIN32
  // The test program carries the generated files as resources, like the setup does.
  const HMODULE self = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(self, name.c_str(), "USRFILE");
  // A missing resource throws, so a test that names an absent file fails loudly instead of reading
  // empty bytes.
  if (found == nullptr) throw std::runtime_error("no resource " + name);
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(self, found)));
  return std::vector<unsigned char>(data, data + SizeofResource(self, found));
#else
  // Opened in binary mode, so the bytes match the resource byte for byte with no line-ending
  // translation.
  std::ifstream in(std::string(RZ_LANG_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no language file " + name);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
#endif
}

std::vector<unsigned char> MakeLangFile(const std::vector<std::optional<std::string>>& texts) {
  const std::size_t tableOffset = 28;
  // Header of 28 bytes, then one 4-byte offset per ID, then the NUL-terminated texts. For three
  // texts the strings start at 28 + 12 = 40.
  const std::size_t stringsOffset = tableOffset + 4 * texts.size();
  std::vector<unsigned char> bytes(stringsOffset, 0);
  std::memcpy(bytes.data(), "PALG\2en", 7);
  // The header stores the highest ID, not the count: three texts store 2.
  PutInt32(bytes, 16, static_cast<std::int32_t>(texts.size()) - 1);
  PutInt32(bytes, 20, static_cast<std::int32_t>(tableOffset));
  PutInt32(bytes, 24, static_cast<std::int32_t>(stringsOffset));
  for (std::size_t id = 0; id < texts.size(); ++id) {
    if (!texts[id]) {
      PutInt32(bytes, tableOffset + 4 * id, LangNoTextAlt);
      continue;
    }
    // Offsets count from the start of the strings area. For {nullopt, "ab", "c"}, ID 1 gets 0, and
    // after "ab\0" ID 2 gets 3.
    PutInt32(bytes, tableOffset + 4 * id, static_cast<std::int32_t>(bytes.size() - stringsOffset));
    bytes.insert(bytes.end(), texts[id]->begin(), texts[id]->end());
    bytes.push_back(0);
  }
  // The total size is written last, because only now are all texts appended; the example above
  // ends at 45 bytes.
  PutInt32(bytes, 12, static_cast<std::int32_t>(bytes.size()));
  return bytes;
}
