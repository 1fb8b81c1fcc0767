#pragma once
// The wizard's expected texts, read straight from the UTF-8 text tables in res/ (the
// sources of the language files), so the end-to-end checks do not trust the program's
// own language-file writer and reader.

#include <map>
#include <string>

class LanguageTexts {
public:
  // Loads "res/lang_<code>.txt"; returns false when the file cannot be read.
  bool Load(const std::wstring& path);
  // The text of an ID; empty when the table has none.
  std::wstring Text(int id) const;
  // The text with every "%s" replaced by `argument`, as the wizard fills its placeholders.
  std::wstring Formatted(int id, const std::wstring& argument) const;

private:
  std::map<int, std::wstring> texts_;
};
