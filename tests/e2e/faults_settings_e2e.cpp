// Faults of the recorder's settings and of the language variable, met through the real
// setup: values of the wrong registry type, a settings key that cannot be opened, odd
// U3_ENV_LANGUAGE values and a stored proxy password that does not unscramble. Each case
// prepares the prefix's registry, uses the wizard as a person would, and then reads every
// value of the key back (type and bytes) to see that nothing was lost.

#include "EndToEnd.h"

#include <sddl.h>

#include <functional>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// --- the settings key, value by value ---

struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  bool operator==(const StoredValue& other) const { return type == other.type && data == other.data; }
};
using StoredValues = std::map<std::wstring, StoredValue>;

std::vector<BYTE> Bytes(std::initializer_list<BYTE> bytes) { return bytes; }

std::vector<BYTE> TextBytes(const std::wstring& text) {
  const auto* first = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(first, first + (text.size() + 1) * sizeof(wchar_t));
}

StoredValue Dword(DWORD number) {
  const auto* first = reinterpret_cast<const BYTE*>(&number);
  return {REG_DWORD, std::vector<BYTE>(first, first + sizeof number)};
}

StoredValue Text(const std::wstring& text) { return {REG_SZ, TextBytes(text)}; }

std::wstring Describe(const StoredValue& value) {
  std::wostringstream out;
  out << L"type " << value.type << L" [";
  for (size_t i = 0; i < value.data.size(); ++i) out << (i ? L" " : L"") << std::hex << int(value.data[i]) << std::dec;
  out << L"]";
  return out.str();
}

// Every value of the recorder's key, read back with RegQueryValueExW.
StoredValues ReadSettingsKey() {
  StoredValues values;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    StoredValue value;
    DWORD size = 0;
    RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    value.data.resize(size);
    RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
    value.data.resize(size);
    values[name] = value;
  }
  RegCloseKey(key);
  return values;
}

void PlantSettingsKey(const StoredValues& values) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const auto& [name, value] : values)
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(), DWORD(value.data.size())),
              ERROR_SUCCESS)
        << Narrow(name);
  RegCloseKey(key);
}

// The differences between what the key should hold and what it holds; empty when none.
std::string Differences(const StoredValues& expected, const StoredValues& actual) {
  std::wstring out;
  for (const auto& [name, value] : expected) {
    auto found = actual.find(name);
    if (found == actual.end())
      out += name + L": missing, was to be " + Describe(value) + L"\n";
    else if (!(found->second == value))
      out += name + L": " + Describe(found->second) + L", was to be " + Describe(value) + L"\n";
  }
  for (const auto& [name, value] : actual)
    if (!expected.count(name)) out += name + L": not expected, " + Describe(value) + L"\n";
  return Narrow(out);
}

bool SetKeySecurity(HKEY root, const wchar_t* path, const wchar_t* sddl) {
  HKEY key;
  if (RegOpenKeyExW(root, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  bool done = false;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
    done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
  }
  RegCloseKey(key);
  return done;
}

const wchar_t AllowAll[] = L"D:(A;;KA;;;WD)";

// --- the settings table as the recorder knows it: 63 values ---

// Flags, bytes and integers: stored as REG_DWORD.
const wchar_t* const NumberSettings[] = {
    L"autorun",          L"checkversion",       L"autominitray",        L"showtraytip",
    L"recordmode",       L"convertaudioformat", L"removewav",           L"separate_channel",
    L"mp3samplerate",    L"mp3bitrate",         L"oggsamplerate",       L"oggcompress",
    L"wmasamplerate",    L"wmacompress",        L"flacsamplerate",      L"flacCompress",
    L"offcodes",         L"wmaoffcodes",        L"offinputdevice",      L"offoutputdevice",
    L"offmono_stereo",   L"offsamples",         L"offbits",             L"offquality",
    L"r_voiceme",        L"r_voicecaller",      L"scrollmsg",           L"hidemode",
    L"enableautoanswer", L"onlineanswertime",   L"unonlineanswertime",  L"autoanswerrecordlimit",
    L"autoanswermutemic", L"language",          L"autorunpalvo",        L"ftpport",
    L"ftpupload",        L"ftpcreatedir",       L"ftpdeleterecord",     L"ftppassive",
    L"enftpproxy",       L"ftpproxysocketindex", L"ftpproxyport",       L"compressformat",
    L"win_x",            L"win_y",              L"win_width",           L"win_height",
    L"stayontop"};

// Texts (UTF-16, 8-bit and the two scrambled passwords): stored as REG_SZ.
const wchar_t* const TextSettings[] = {
    L"recordpath",  L"recordpath1", L"recordpath2",    L"offrecordpath",    L"filenameformat",
    L"fileprefix",  L"version",     L"hotkey",         L"ftpserver",        L"ftpusername",
    L"ftppassword", L"ftpproxyserver", L"ftpproxyusername", L"ftpproxypassword"};

static_assert(std::size(NumberSettings) + std::size(TextSettings) == 63, "the recorder has 63 settings");

// Every setting stored with one kind of wrong type: `number(name)` for the flags, bytes
// and integers, `text(name)` for the texts.
StoredValues EverySetting(const std::function<StoredValue(const std::wstring&)>& number,
                          const std::function<StoredValue(const std::wstring&)>& text) {
  StoredValues values;
  for (const wchar_t* name : NumberSettings) values[name] = number(name);
  for (const wchar_t* name : TextSettings) values[name] = text(name);
  return values;
}

// --- what the wizard shows ---

std::wstring DefaultRecordFolder() { return ShellFolder(L"Personal") + L"\\quorvel_record"; }
std::wstring DefaultOfflineRecordFolder() { return ShellFolder(L"Personal") + L"\\quorvel_offline"; }

// The list beside a label: the combo box with at least `minItems` items under the
// label's parent (so the sample-rate lists, of one item, are passed over).
HWND ListBeside(HWND window, const std::wstring& labelText, LRESULT minItems) {
  for (const auto& label : WindowDriver::Children(window)) {
    if (label.text != labelText) continue;
    HWND parent = GetParent(label.handle);
    for (const auto& child : WindowDriver::Children(parent))
      if (GetParent(child.handle) == parent && _wcsicmp(child.className.c_str(), L"ComboBox") == 0 &&
          SendMessageW(child.handle, CB_GETCOUNT, 0, 0) >= minItems)
        return child.handle;
  }
  return nullptr;
}

// The audio page as filled from the settings the setup loaded.
struct AudioPage {
  bool convert, removeWav, separateChannels;
  int format;  // the selected item of the format list; -1: none
  const wchar_t *mp3, *wma, *ogg, *flac;  // the item each quality list shows
};

// What every setting read as its wrong-type fallback (false, 0, empty text) shows.
const AudioPage FallbackAudioPage = {false, false, false, -1, L"16KBit/s", L"16KBit/s", L"1", L"1"};
// What the load defaults show: no key to read from.
const AudioPage DefaultAudioPage = {false, false, false, 0, L"96KBit/s", L"128KBit/s", L"7", L"3"};

void ExpectAudioPage(const Wizard& wizard, const AudioPage& expected) {
  HWND convert = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txCompressTo));
  HWND removeWav = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txRemoveWav));
  HWND separate = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txSeparateChannels));
  HWND format = ListBeside(wizard.window, wizard.texts.Text(txCompressTo), 4);
  HWND mp3 = ListBeside(wizard.window, wizard.texts.Text(txMp3SampleRate), 2);
  HWND wma = ListBeside(wizard.window, wizard.texts.Text(txWmaSampleRate), 2);
  HWND ogg = ListBeside(wizard.window, wizard.texts.Text(txOggSampleRate), 2);
  HWND flac = ListBeside(wizard.window, wizard.texts.Text(txFlacSampleRate), 2);
  for (HWND control : {convert, removeWav, separate, format, mp3, wma, ogg, flac}) ASSERT_NE(control, nullptr);

  auto checked = [](HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; };
  EXPECT_EQ(checked(convert), expected.convert);
  EXPECT_EQ(checked(removeWav), expected.removeWav);
  EXPECT_EQ(checked(separate), expected.separateChannels);
  // The format controls and the Remove-WAV box follow the Convert box.
  EXPECT_EQ(wizard.Enabled(format), expected.convert);
  EXPECT_EQ(wizard.Enabled(removeWav), expected.convert);
  EXPECT_EQ(SendMessageW(format, CB_GETCURSEL, 0, 0), expected.format);
  if (expected.format <= 0) {
    EXPECT_TRUE(IsWindowVisible(mp3)) << "the MP3 page shows";
  }
  EXPECT_EQ(WindowDriver::Text(mp3), expected.mp3);
  EXPECT_EQ(WindowDriver::Text(wma), expected.wma);
  EXPECT_EQ(WindowDriver::Text(ogg), expected.ogg);
  EXPECT_EQ(WindowDriver::Text(flac), expected.flac);
}

class SettingsFaults : public EndToEnd {
protected:
  // Pages to the audio page, checking that the folder page offers the default folders
  // (it never shows stored folders) and the audio page shows `audio`.
  void WalkToAudioPage(Wizard& wizard, const AudioPage& audio) {
    ASSERT_TRUE(wizard.Start());
    EXPECT_TRUE(wizard.ShowsFormatted(txWelcomeTitle)) << "the welcome page, in English";
    wizard.Press(txNext);
    ASSERT_TRUE(wizard.WaitForPage(txFolderTitle));
    auto edits = wizard.Edits();
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].text, ProgramFolder());
    EXPECT_EQ(edits[1].text, DefaultRecordFolder());
    EXPECT_EQ(edits[2].text, DefaultOfflineRecordFolder());
    wizard.Press(txNext);
    ASSERT_TRUE(wizard.WaitForPage(txAudioTitle));
    ExpectAudioPage(wizard, audio);
  }

  // Leaves the wizard with Exit on the page it shows.
  static void Leave(Wizard& wizard) {
    wizard.Press(txExit);
    EXPECT_EQ(wizard.driver.WaitForExit(30s), 1602) << "1602: left before installing";
  }

  // Installs from the audio page and leaves with Finish.
  void InstallAndFinish(Wizard& wizard) {
    wizard.Press(txInstall);
    ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true)) << "the finish page";
    wizard.Press(txFinish);
    EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
    ExpectInstalledFiles();
  }
};

// Settings of the wrong type read as false, 0 or empty text (never as their defaults) and
// stay as they are: of the load pass's corrections, the one of removewav needs it stored
// as true (a wrong-typed one reads false), and those of the proxy values write only what
// was read, which for a wrong type is 0 or empty text and so equal to the zeroed record.
// The installation then writes only what it always writes: the two record folders, whose
// loaded values (empty) differ from the wizard's, and apppath. Every audio choice equals
// the fallback the page was filled from.
TEST_F(SettingsFaults, NumbersStoredAsTextsAndTextsAsNumbers) {
  const StoredValues planted = EverySetting([](const std::wstring&) { return Text(L"1"); },
                                            [](const std::wstring&) { return Dword(1); });
  PlantSettingsKey(planted);
  Wizard wizard(L"en");
  WalkToAudioPage(wizard, FallbackAudioPage);
  InstallAndFinish(wizard);

  StoredValues expected = planted;
  expected[L"recordpath"] = Text(DefaultRecordFolder());
  expected[L"offrecordpath"] = Text(DefaultOfflineRecordFolder());
  expected[L"apppath"] = Text(ProgramFolder());
  EXPECT_EQ(Differences(expected, ReadSettingsKey()), "");
}

// REG_BINARY of every size, the 4 bytes of a REG_DWORD included, is no number and no text.
TEST_F(SettingsFaults, BinaryValuesOfEverySize) {
  const size_t sizes[] = {0, 1, 2, 3, 4, 5, 8, 16};
  size_t next = 0;
  auto binary = [&](const std::wstring&) {
    return StoredValue{REG_BINARY, std::vector<BYTE>(sizes[next++ % std::size(sizes)], 0x31)};
  };
  const StoredValues planted = EverySetting(binary, binary);
  PlantSettingsKey(planted);
  Wizard wizard(L"en");
  WalkToAudioPage(wizard, FallbackAudioPage);
  Leave(wizard);
  EXPECT_EQ(Differences(planted, ReadSettingsKey()), "");
}

// A REG_DWORD longer than 4 bytes cannot be read into a number, nor read as text.
TEST_F(SettingsFaults, DwordsOfEightBytes) {
  auto oversized = [](const std::wstring&) { return StoredValue{REG_DWORD, Bytes({1, 0, 0, 0, 1, 0, 0, 0})}; };
  const StoredValues planted = EverySetting(oversized, oversized);
  PlantSettingsKey(planted);
  Wizard wizard(L"en");
  WalkToAudioPage(wizard, FallbackAudioPage);
  Leave(wizard);
  EXPECT_EQ(Differences(planted, ReadSettingsKey()), "");
}

// REG_EXPAND_SZ is text that the store accepts, unexpanded: the numbers fall back to 0 and
// false, the texts load as stored. So the load pass's proxy steps act on them: the proxy
// server and user name, read as text, are written back as REG_SZ with the same text; the
// proxy password does not unscramble and becomes empty text. Everything else stays.
TEST_F(SettingsFaults, ExpandableTextsEverywhere) {
  const StoredValues planted = EverySetting(
      [](const std::wstring&) { return StoredValue{REG_EXPAND_SZ, TextBytes(L"%NUMBER_OF_PROCESSORS%")}; },
      [](const std::wstring& name) { return StoredValue{REG_EXPAND_SZ, TextBytes(L"%SystemRoot%\\" + name)}; });
  PlantSettingsKey(planted);
  Wizard wizard(L"en");
  WalkToAudioPage(wizard, FallbackAudioPage);
  Leave(wizard);

  StoredValues expected = planted;
  expected[L"ftpproxyserver"] = Text(L"%SystemRoot%\\ftpproxyserver");
  expected[L"ftpproxyusername"] = Text(L"%SystemRoot%\\ftpproxyusername");
  expected[L"ftpproxypassword"] = Text(L"");
  EXPECT_EQ(Differences(expected, ReadSettingsKey()), "");
}

// REG_SZ texts without their terminating NUL and of an odd size (a stray last byte): they
// read as their characters. Of the texts, only the proxy steps write: server and user name
// go back with their terminator, the password (no hexadecimal text) becomes empty text.
// The numbers are missing, so the page shows the load defaults, and the proxy kind is
// created as 3.
TEST_F(SettingsFaults, TextsWithoutTerminator) {
  StoredValues planted;
  for (const wchar_t* name : TextSettings) {
    std::vector<BYTE> data = TextBytes(name);
    data.resize(data.size() - sizeof(wchar_t));
    data.push_back('A');
    planted[name] = {REG_SZ, data};
  }
  PlantSettingsKey(planted);
  Wizard wizard(L"en");
  WalkToAudioPage(wizard, DefaultAudioPage);
  Leave(wizard);

  StoredValues expected = planted;
  expected[L"ftpproxyserver"] = Text(L"ftpproxyserver");
  expected[L"ftpproxyusername"] = Text(L"ftpproxyusername");
  expected[L"ftpproxypassword"] = Text(L"");
  expected[L"ftpproxysocketindex"] = Dword(3);
  EXPECT_EQ(Differences(expected, ReadSettingsKey()), "");
}

// --- a settings key that cannot be opened ---

// The recorder's key exists but denies every access: the setup comes up with the load
// defaults, installs, and every write is lost; the key keeps what it held.
TEST_F(SettingsFaults, KeyThatCannotBeOpened) {
  const StoredValues planted = {{L"autorun", Dword(0)}, {L"compressformat", Dword(3)},
                                {L"recordpath", Text(L"C:\\Kept")}};
  PlantSettingsKey(planted);
  ASSERT_TRUE(SetKeySecurity(HKEY_CURRENT_USER, SettingsKey, L"D:(D;;KA;;;WD)"));
  HKEY probe;
  ASSERT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &probe), ERROR_SUCCESS)
      << "the deny rule holds";

  Wizard wizard(L"en");
  WalkToAudioPage(wizard, DefaultAudioPage);
  InstallAndFinish(wizard);

  ASSERT_TRUE(SetKeySecurity(HKEY_CURRENT_USER, SettingsKey, AllowAll));
  EXPECT_EQ(Differences(planted, ReadSettingsKey()), "");
}

// --- a stored proxy password that does not unscramble ---

// "41ZZ" holds a pair that is not hexadecimal. The proxy password becomes empty text; the
// FTP password, which nothing writes, keeps its text; the other proxy values are written
// back as they were read. The installation then writes only apppath and offrecordpath: the
// stored record folder is the wizard's, and every audio choice is the loaded default.
TEST_F(SettingsFaults, ProxyPasswordThatDoesNotUnscramble) {
  const StoredValues planted = {
      {L"ftpproxypassword", Text(L"41ZZ")},   {L"ftppassword", Text(L"41ZZ")},
      {L"ftpproxyserver", Text(L"proxy.example")}, {L"ftpproxyusername", Text(L"palvo")},
      {L"ftpproxyport", Dword(8080)},         {L"ftpproxysocketindex", Dword(2)},
      {L"enftpproxy", Dword(1)},              {L"ftpserver", Text(L"ftp.example")},
      {L"recordpath", Text(DefaultRecordFolder())}};
  PlantSettingsKey(planted);
  Wizard wizard(L"en");
  WalkToAudioPage(wizard, DefaultAudioPage);
  InstallAndFinish(wizard);

  StoredValues expected = planted;
  expected[L"ftpproxypassword"] = Text(L"");
  expected[L"offrecordpath"] = Text(DefaultOfflineRecordFolder());
  expected[L"apppath"] = Text(ProgramFolder());
  EXPECT_EQ(Differences(expected, ReadSettingsKey()), "");
}

// --- U3_ENV_LANGUAGE as the window shows it ---

const LANGID EnglishSystem = 1033;
const LANGID ChineseSystem = 2052;

// One row per run; the run's locale is that of `system` (faults_settings_e2e.cmake reads
// it from this table). On a Chinese system a value that is ignored keeps Chinese, while
// one that is read as an identifier of another language would give English.
struct LanguageCase {
  const char* name;
  std::wstring value;
  LANGID system;
  const wchar_t* language;  // the window's language: "cz" Chinese, "en" English
};

const LanguageCase LanguageCases[] = {
    {"DollarHex", L"$804", EnglishSystem, L"cz"},
    {"ZeroXHex", L"0x804", EnglishSystem, L"cz"},
    {"LeadingBlank", L" 2052", EnglishSystem, L"cz"},
    {"PlusSign", L"+2052", EnglishSystem, L"cz"},
    {"MinusSign", L"-2052", ChineseSystem, L"en"},
    {"TrailingBlank", L"1033 ", ChineseSystem, L"cz"},
    {"Letters", L"abc", ChineseSystem, L"cz"},
    {"LettersAfterDigits", L"1033x", ChineseSystem, L"cz"},
    {"Empty", L"", ChineseSystem, L"cz"},
    {"TooLarge", L"99999999999", ChineseSystem, L"cz"},
    {"Length254", std::wstring(250, L'0') + L"1033", ChineseSystem, L"en"},
    {"Length255", std::wstring(251, L'0') + L"1033", ChineseSystem, L"cz"},
    {"Not16Bits", L"67588", ChineseSystem, L"en"},  // 2052 + 65536
};

class LanguageVariable : public EndToEnd, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageVariable, ChoosesTheWindowsLanguage) {
  const LanguageCase& c = GetParam();
  ASSERT_EQ(GetSystemDefaultLangID(), c.system) << "the run's locale";
  const std::wstring other = std::wstring(c.language) == L"cz" ? L"en" : L"cz";
  LanguageTexts otherTexts;
  ASSERT_TRUE(otherTexts.Load(Narrow(other)));

  // An empty value is set, not removed: the variable exists and holds nothing.
  ASSERT_TRUE(SetEnvironmentVariableW(L"U3_ENV_LANGUAGE", c.value.c_str()));
  Wizard wizard(c.language);
  ASSERT_TRUE(wizard.Start());
  // The window is found as soon as it is made; its page's texts follow (under load, later).
  EXPECT_TRUE(wizard.WaitForPage(txWelcomeTitle, true)) << wizard.Showing();
  EXPECT_TRUE(wizard.Enabled(wizard.Button(txNext)));
  EXPECT_FALSE(wizard.Shows(otherTexts.Formatted(txWelcomeTitle, Product)));
  EXPECT_EQ(WindowDriver::FindChild(wizard.window, L"Button", otherTexts.Text(txNext)), nullptr);
  wizard.Press(txExit);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1602) << "1602: left before installing";
}

INSTANTIATE_TEST_SUITE_P(Values, LanguageVariable, ::testing::ValuesIn(LanguageCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

}  // namespace
