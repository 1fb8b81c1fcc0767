/*
 * Builds a map from text ID to text for one language out of the documented text table, then
 * answers lookups and fills "%s" placeholders from it.
 */
#include "LanguageTexts.h"

#include "DocumentedTexts.h"

bool LanguageTexts::Load(const std::string& languageCode) {
  if (languageCode != "en" && languageCode != "cz") return false;
  for (std::size_t i = 0; i < DocumentedTextCount; ++i) {
    const wchar_t* text = DocumentedText(DocumentedTexts[i].id, languageCode.c_str());
    if (text) texts_[DocumentedTexts[i].id] = text;
  }
  return !texts_.empty();
}

std::wstring LanguageTexts::Text(int id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::wstring() : it->second;
}

std::wstring LanguageTexts::Formatted(int id, const std::wstring& argument) const {
  std::wstring text = Text(id);
  // The search resumes after the inserted argument, so an argument containing "%s" is never
  // replaced again; "%s of %s" with "5" becomes "5 of 5".
  for (size_t at = text.find(L"%s"); at != std::wstring::npos; at = text.find(L"%s", at + argument.size()))
    text.replace(at, 2, argument);
  return text;
}
