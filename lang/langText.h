#pragma once
// The language manager: the one place the setup gets the words it shows.

#include <cstdint>
#include <string>

// The product's display name: caption of every message box, name of the program group,
// and the argument of every "%s" in the wizard's texts.
inline const wchar_t ProductDisplayName[] = L"Quorvel Palvo Recorder";

class tLanguageManager;

// The program's one language manager; created by CreateLanguageManager at start-up.
extern tLanguageManager* LanguageManager;

// Creates the manager with the program's own resources and the system's locale, stores it
// in LanguageManager and selects the language of the locale.
void CreateLanguageManager();

// Declared here so that every part agrees on the calls the rest of the setup makes;
// the class itself is defined with the reader and its seams.
class tLanguageManager {
public:
  virtual ~tLanguageManager();
  // Makes the language with this code current when the table lists it and its language
  // file exists; an empty code means the user's locale. Nothing changes otherwise.
  void SelectLanguage(const std::string& code);
  // The text of an ID in the current language, else in English; "*******" before any load.
  std::wstring GetText(std::uint8_t id) const;
};
