#pragma once
// The language manager: the one place the setup gets the words it shows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LangFile.h"
#include "LanguageCodes.h"
#include "LanguageSystem.h"
#include "ProductNames.h"

class tLanguageManager;

// The program's one language manager; created by CreateLanguageManager at start-up.
extern tLanguageManager* LanguageManager;

// Creates the manager with the program's own resources and the system's locale, stores it
// in LanguageManager and selects the language of the locale. (Windows builds.)
void CreateLanguageManager();

// One row of the language table.
struct tLangRec {
  const wchar_t* Name;        // as the language calls itself or in English
  const wchar_t* SecondName;  // in English
  std::int32_t Number;        // the language's number in this system
  char Code[3];               // names the language file "lang_" + code
  char CultureName[11];       // where it differs from the code, else empty
  bool Flags[3];              // carried with the row, read by nothing
  bool RightToLeft;
  std::int32_t PrimaryLanguage;  // Windows primary language identifier; 0 for no language
};

constexpr int LanguageTableSize = 32;
// Searched from row 0; codes compare exactly, case included.
extern const tLangRec LanguageTable[LanguageTableSize];

// "|" becomes a carriage return, then a backslash followed by a carriage return becomes "|".
std::wstring ConvertLineBreaks(const std::wstring& text);

class tLanguageManager {
public:
  // Loads English as the current language and as the fallback, and the tokens list.
  // The system must outlive the manager.
  explicit tLanguageManager(const tLanguageSystem& system);
  virtual ~tLanguageManager();
  tLanguageManager(const tLanguageManager&) = delete;
  tLanguageManager& operator=(const tLanguageManager&) = delete;

  // Makes the language with this code current when the table lists it and its language
  // file exists; an empty code means the user's locale. Nothing changes otherwise.
  void SelectLanguage(const std::string& code);
  // The text of an ID in the current language, else in English; "*******" before any load.
  std::wstring GetText(std::uint8_t id) const;

  std::int32_t CurrentNumber() const { return FCurrentNumber; }
  const std::string& CurrentCode() const { return FCurrentCode; }
  const std::string& CurrentCultureName() const { return FCurrentCultureName; }
  std::int32_t CurrentPrimaryLanguage() const { return FCurrentPrimaryLanguage; }
  bool RightToLeft() const { return FRightToLeft; }
  const std::vector<std::string>& Tokens() const { return *FTokens; }

private:
  void SelectLanguageByNumber(std::int32_t number);
  void LoadLanguage(const std::string& code);
  void LoadFallbackLanguage();
  void LoadTokens();

  const tLanguageSystem& FSystem;
  tLangTables FCurrent;   // the current language's file; not loaded before the first load
  tLangTables FFallback;  // "lang_en"; not loaded when that resource is missing
  std::int32_t FCurrentNumber = 0;
  std::string FCurrentCode = EnglishCode;
  std::string FCurrentCultureName = EnglishCode;
  std::int32_t FCurrentPrimaryLanguage = 0;
  bool FRightToLeft = false;
  std::unique_ptr<std::vector<std::string>> FTokens;
};
