#pragma once
// Every text of the wizard in both languages, as the documentation of the language files has
// them (written from it, never from the program's own tables): what the tests expect the
// program to show.
#include <cstddef>

struct TDocumentedText {
  int id;
  const wchar_t* english;  // null: the ID has no text
  const wchar_t* chinese;
};

extern const TDocumentedText DocumentedTexts[];
extern const std::size_t DocumentedTextCount;

// The text of an ID in "en" or "cz"; null when the ID has no text or is not documented.
const wchar_t* DocumentedText(int id, const char* languageCode);
