#include "LanguageTexts.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace {
std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}
}  // namespace

bool LanguageTexts::Load(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab);
    if (key.find_first_not_of("0123456789") != std::string::npos) continue;
    auto first = line.find('"', tab);
    auto last = line.rfind('"');
    if (first == std::string::npos || last == first) continue;  // an ID without a text
    texts_[std::stoi(key)] = FromUtf8(line.substr(first + 1, last - first - 1));
  }
  return !texts_.empty();
}

std::wstring LanguageTexts::Text(int id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::wstring() : it->second;
}

std::wstring LanguageTexts::Formatted(int id, const std::wstring& argument) const {
  std::wstring text = Text(id);
  for (size_t at = text.find(L"%s"); at != std::wstring::npos; at = text.find(L"%s", at + argument.size()))
    text.replace(at, 2, argument);
  return text;
}
