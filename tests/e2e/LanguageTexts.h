#pragma once
// The wizard's expected texts, as the documentation of the language files has them
// (tests/DocumentedTexts.h), so the end-to-end checks trust neither the program's own text
// tables nor its language-file writer and reader.

#include <map>
#include <string>

class LanguageTexts {
public:
  // Takes the texts of a language ("en", "cz"); false for another code.
  bool Load(const std::string& languageCode);
  // The text of an ID; empty when the table has none.
  std::wstring Text(int id) const;
  // The text with every "%s" replaced by `argument`, as the wizard fills its placeholders.
  std::wstring Formatted(int id, const std::wstring& argument) const;

private:
  std::map<int, std::wstring> texts_;
};
