/*
 * Chooses a language from the table, points the manager at that language's file inside the
 * program's resources, and reads texts from it, falling back to English. The constructor loads
 * English as both the current and the fallback language, then the token lines; SelectLanguage
 * later switches the current language by code. Every lookup goes through the stored
 * tLanguageSystem, so the same code runs against the real process or a test's fakes.
 */
#include "langText.h"

#include "LanguageCodes.h"
#include "LocaleCode.h"

tLanguageManager* LanguageManager = nullptr;

// Names are free text; the flags' meaning is open (see tLangRec).
const tLangRec LanguageTable[LanguageTableSize] = {
    {L"العربية", L"Arabic", 27, "ar", "", {true, true, false}, true, 0x01},
    {L"Български", L"Bulgarian", 25, "bg", "", {true, false, false}, false, 0x02},
    {L"简体中文", L"Chinese (Simplified)", 11, "cz", "zh-Hans", {true, true, true}, false, 0x04},
    {L"繁體中文", L"Chinese (Traditional)", 18, "x1", "zh-Hant", {true, true, true}, false, 0x04},
    {L"Čeština", L"Czech", 24, "cs", "", {true, false, false}, false, 0x05},
    {L"Dansk", L"Danish", 4, "da", "", {true, false, false}, false, 0x06},
    {L"Deutsch", L"German", 7, "de", "", {true, false, false}, false, 0x07},
    {L"Eesti", L"Estonian", 2, "et", "", {true, false, false}, false, 0x25},
    {L"Ελληνικά", L"Greek", 22, "el", "", {true, true, false}, false, 0x08},
    {L"English", L"English", 0, "en", "", {true, false, false}, false, 0x09},
    {L"Español", L"Spanish", 10, "es", "", {true, false, false}, false, 0x0A},
    {L"Français", L"French", 3, "fr", "", {true, false, false}, false, 0x0C},
    {L"עברית", L"Hebrew", 8, "he", "", {true, true, false}, true, 0x0D},
    {L"Italiano", L"Italian", 20, "it", "", {true, false, false}, false, 0x10},
    {L"日本語", L"Japanese", 17, "ja", "", {true, true, true}, false, 0x11},
    {L"한국어", L"Korean", 16, "ko", "", {true, true, true}, false, 0x12},
    {L"Latviešu", L"Latvian", 30, "lv", "", {true, true, true}, false, 0x26},
    {L"Lietuvių", L"Lithuanian", 29, "lt", "", {true, true, true}, false, 0x27},
    {L"Magyar", L"Hungarian", 26, "hu", "", {true, false, false}, false, 0x0E},
    {L"Nederlands", L"Dutch", 6, "nl", "", {true, false, false}, false, 0x13},
    {L"Norsk", L"Norwegian", 21, "no", "", {true, false, false}, false, 0x14},
    {L"Polski", L"Polish", 12, "pl", "", {true, false, false}, false, 0x15},
    {L"Português (Brasil)", L"Portuguese (Brazil)", 5, "pt", "pt-BR", {true, false, false}, false, 0x16},
    {L"Português (Portugal)", L"Portuguese (Portugal)", 28, "pp", "pt", {true, false, false}, false, 0x16},
    {L"Română", L"Romanian", 15, "ro", "", {true, false, false}, false, 0x18},
    {L"Русский", L"Russian", 9, "ru", "", {true, false, false}, false, 0x19},
    {L"Suomi", L"Finnish", 14, "fi", "", {true, false, false}, false, 0x0B},
    {L"Svenska", L"Swedish", 1, "sv", "", {true, false, false}, false, 0x1D},
    {L"ไทย", L"Thai", 13, "th", "", {false, true, false}, false, 0x1E},
    {L"Türkçe", L"Turkish", 23, "tr", "", {true, false, false}, false, 0x1F},
    {L"Worldwide", L"Worldwide", 99, "WW", "", {false, false, false}, false, 0},
    {L"Other", L"Other", 1000, "xx", "", {true, false, false}, false, 0},
};

namespace {

// Returned by GetText while the current language's tables are not loaded.
const wchar_t NoLanguageLoaded[] = L"*******";

// Returns the first row whose code equals this one, case included, or null for a code the table
// does not list.
const tLangRec* FindRowByCode(const std::string& code) {
  for (const tLangRec& row : LanguageTable)
    if (code == row.Code) return &row;
  return nullptr;
}

// Replaces every occurrence of from by to, scanning left to right.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
  std::wstring result;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(from, start)) != std::wstring::npos;
       start = found + from.size())
    result.append(text, start, found - start).append(to);
  return result.append(text, start, std::wstring::npos);
}

}  // namespace

std::wstring ConvertLineBreaks(const std::wstring& text) {
  // Example: "a|b\|c" becomes a, CR, b, backslash, CR, c after the first pass and a, CR, "b|c"
  // after the second, so a backslash before a bar keeps a literal bar.
  return ReplaceAll(ReplaceAll(text, L"|", L"\r"), L"\\\r", L"|");
}

tLanguageManager::tLanguageManager(const tLanguageSystem& system) : FSystem(system) {
  // Number 0 is English's row, so the current language starts as English when its file exists; the
  // fallback is loaded next, and the tokens last.
  SelectLanguageByNumber(0);
  LoadFallbackLanguage();
  LoadTokens();
}

tLanguageManager::~tLanguageManager() = default;

void tLanguageManager::SelectLanguage(const std::string& code) {
  std::string wanted = code;
  // An empty code falls to the locale's code, and a locale the mapping does not know falls to
  // English; a locale code the table lacks, such as "sr", leaves the current language as it was.
  if (wanted.empty()) wanted = LocaleLanguageCode(FSystem);
  if (wanted.empty()) wanted = EnglishCode;
  if (FindRowByCode(wanted) == nullptr) return;
  LoadLanguage(wanted);
}

std::wstring tLanguageManager::GetText(std::uint8_t id) const {
  if (!FCurrent.Loaded()) return NoLanguageLoaded;
  std::wstring text;
  // The result is ignored: an ID with no text, an undecodable text and an empty text all leave
  // text empty, and each falls through to English.
  ReadLangText(FCurrent, id, text);
  if (text.empty() && FFallback.Loaded()) ReadLangText(FFallback, id, text);
  return ConvertLineBreaks(text);
}

void tLanguageManager::SelectLanguageByNumber(std::int32_t number) {
  for (const tLangRec& row : LanguageTable) {
    if (row.Number == number) {
      LoadLanguage(row.Code);
      return;
    }
  }
}

void tLanguageManager::LoadLanguage(const std::string& code) {
  const tResourceBytes file = FSystem.FindUserFile("lang_" + code);
  if (file.Data == nullptr) return;
  const tLangRec* row = FindRowByCode(code);
  // Both checks come before any field changes, so a failed load keeps the previous language whole.
  if (row == nullptr) return;
  FCurrentNumber = row->Number;
  FCurrentPrimaryLanguage = row->PrimaryLanguage;
  FRightToLeft = row->RightToLeft;
  // A file whose header is cut short leaves FCurrent not loaded, and GetText then returns the
  // placeholder.
  FCurrent = LangTablesOf(file.Data, file.Size);
  FCurrentCode = code;
  // For example "cz" gives "zh-Hans", and "de", whose culture name is empty, gives "de".
  FCurrentCultureName = row->CultureName[0] != '\0' ? row->CultureName : row->Code;
}

void tLanguageManager::LoadFallbackLanguage() {
  const tResourceBytes file = FSystem.FindUserFile("lang_en");
  if (file.Data == nullptr) return;
  FFallback = LangTablesOf(file.Data, file.Size);
  const tLangRec* english = FindRowByCode(EnglishCode);
  // Sets the number, primary language and direction to English's but leaves the code and culture
  // name as they are.
  FCurrentNumber = english->Number;
  FCurrentPrimaryLanguage = english->PrimaryLanguage;
  FRightToLeft = english->RightToLeft;
}

void tLanguageManager::LoadTokens() {
  if (FTokens) return;
  // Created before the resource is looked up, so Tokens() has a list to return even when the
  // "tokens" resource is missing.
  FTokens = std::make_unique<std::vector<std::string>>();
  const tResourceBytes resource = FSystem.FindUserFile("tokens");
  if (resource.Data == nullptr) return;
  // The text ends at the first NUL or at the end of the resource.
  std::string text;
  for (std::size_t i = 0; i < resource.Size && resource.Data[i] != 0; ++i)
    text += static_cast<char>(resource.Data[i]);
  // Lines end at CR LF, CR or LF.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      FTokens->push_back(text.substr(start));
      break;
    }
    FTokens->push_back(text.substr(start, end - start));
    start = end + 1;
    // Example: "a\r\nb\rc\n" gives "a", "b", "c"; a final line break adds no empty line, while
    // "a\n\nb" gives "a", "", "b".
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}
