/*
 * A typed test suite that checks the settings record against any key fixture offering MakeKey,
 * Plant, Values and DenyAccess. Each test plants raw typed values through the fixture, builds a
 * TGlobalConfig on a key the fixture opens, and then compares two things: the values left in the
 * fixture and the fields of the resulting TSettingsRecord. TFakeProgram stands in for the
 * program's services, supplying the default record folder and the locale and recording which
 * languages get selected. The StoredSettings rows repeat every setting independently of
 * SettingTable, and one test requires the two to match by count and by name. The registered suite
 * still has to be instantiated once for each fixture type.
 */
#pragma once
// The settings record against a key fixture: what construction leaves in the key, every
// setting's name and load default, the load pass's corrections, the language resolution
// and the setters. Run against the memory key natively and against the Windows registry
// under Wine.

#include "AnsiText.h"
#include "GlobalConfig.h"
#include "KeyFixture.h"
#include "PasswordScramble.h"
#include "TUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <type_traits>
#include <variant>

// DefaultRecordFolder returns this folder, so it is what a new key's recordpath receives.
const std::wstring TestRecordFolder = L"C:\\Users\\me\\Documents\\quorvel_record";

// The program around the settings: a fixed record folder and locale, and a record of the
// languages selected.
struct TFakeProgram : TSettingsServices {
  std::string localeCode = "en";
  // Counts each LocaleLanguageCode call, while selected keeps every code passed to SelectLanguage,
  // in call order.
  int localeQueries = 0;
  std::vector<std::string> selected;
  bool recordFolderFails = false;

  std::wstring DefaultRecordFolder() override {
    // When recordFolderFails is set, no folder is returned and the exception propagates to whoever
    // asked for one.
    if (recordFolderFails) throw std::runtime_error("no folder");
    return TestRecordFolder;
  }
  std::string LocaleLanguageCode() override {
    ++localeQueries;
    return localeCode;
  }
  void SelectLanguage(const std::string& code) override { selected.push_back(code); }
};

// Every value a new key holds after construction.
inline TValueMap NewKeyValues() {
  // The hotkey here is "l", yet an existing key with no hotkey value reads as "I"; the first-run
  // write and the load default are different values. No language value appears in this map.
  return {
      {L"recordpath", Text(TestRecordFolder)},
      {L"hotkey", Text(L"l")},
      {L"version", Text(L"")},
      {L"autorun", Dword(0)},
      {L"autominitray", Dword(0)},
      {L"showtraytip", Dword(1)},
      {L"convertaudioformat", Dword(1)},
      {L"checkversion", Dword(0)},
      {L"removewav", Dword(1)},
      {L"recordmode", Dword(0)},
      {L"filenameformat", Text(L"N D")},
      {L"enableautoanswer", Dword(0)},
      {L"onlineanswertime", Dword(15)},
      {L"unonlineanswertime", Dword(10)},
      {L"autoanswerrecordlimit", Dword(10)},
      {L"autoanswermutemic", Dword(1)},
      {L"autorunpalvo", Dword(0)},
      {L"win_x", Dword(0)},
      {L"win_y", Dword(0)},
      {L"win_width", Dword(0)},
      {L"win_height", Dword(0)},
      {L"ftpproxysocketindex", Dword(3)},
  };
}

template <class Fixture>
class ConfigCases : public ::testing::Test {
protected:
  // Each call opens a new key from the fixture; the returned object must be kept alive for any
  // test that reads Settings() afterwards.
  std::unique_ptr<TGlobalConfig> Construct() {
    return std::make_unique<TGlobalConfig>(fixture.MakeKey(), program);
  }
  void Plant(const std::wstring& name, const TStoredValue& value) {
    fixture.Plant(name, value.type, value.data);
  }
  // Decodes the stored bytes as little-endian UTF-16, low byte first, stopping at the first zero
  // unit or at the end of the data; a trailing odd byte is ignored. For example, bytes 41 00 42 00
  // 00 00 give "AB". at() throws if the value is missing.
  std::wstring StoredText(const std::wstring& name) {
    const TStoredValue value = fixture.Values().at(name);
    EXPECT_EQ(value.type, std::uint32_t(rvtString));
    std::wstring text;
    for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
      const wchar_t unit = wchar_t(value.data[i] | (value.data[i + 1] << 8));
      if (unit == 0) break;
      text += unit;
    }
    return text;
  }
  // A key as a recorder leaves it, with nothing the load pass corrects.
  void PlantSettledKey() {
    for (const auto& [name, value] : NewKeyValues()) Plant(name, value);
    // NewKeyValues has no language value, so one is planted here; with it present, the load pass
    // has nothing left to write.
    Plant(L"language", Dword(1));
  }

  Fixture fixture;
  TFakeProgram program;
};

TYPED_TEST_SUITE_P(ConfigCases);

// Construction on an empty key must write exactly the first-run map, with no extra values and none
// missing.
TYPED_TEST_P(ConfigCases, ANewKeyGetsExactlyTheFirstRunValues) {
  this->Construct();
  EXPECT_EQ(this->fixture.Values(), NewKeyValues());
}

// compressformat, mp3bitrate and the FTP values are never written to a new key, so the record
// holds their load defaults. The locale's "en" is selected exactly once.
TYPED_TEST_P(ConfigCases, ANewKeyGivesFirstRunValuesAndLoadDefaults) {
  const auto config = this->Construct();
  const TSettingsRecord& s = config->Settings();
  EXPECT_FALSE(s.autorun);
  EXPECT_FALSE(s.checkversion);
  EXPECT_TRUE(s.showtraytip);
  EXPECT_EQ(s.onlineanswertime, 15);
  EXPECT_EQ(s.autoanswerrecordlimit, 10);
  EXPECT_EQ(s.filenameformat, L"N D");
  EXPECT_EQ(s.hotkey, "l");
  EXPECT_EQ(s.recordpath, TestRecordFolder);
  EXPECT_TRUE(s.convertaudioformat);
  EXPECT_TRUE(s.removewav);
  EXPECT_EQ(s.compressformat, 1);
  EXPECT_EQ(s.mp3bitrate, 6);
  EXPECT_EQ(s.oggcompress, 6);
  EXPECT_EQ(s.wmacompress, 7);
  EXPECT_EQ(s.flacCompress, 2);
  EXPECT_EQ(s.ftpusername, "anonymous");
  EXPECT_EQ(s.ftpport, 21);
  EXPECT_EQ(s.ftpproxysocketindex, 3);
  EXPECT_EQ(s.offquality, 9);
  EXPECT_EQ(s.win_x, 0);
  EXPECT_TRUE(s.r_voiceme);
  EXPECT_EQ(s.language, 1);
  EXPECT_EQ(this->program.selected, std::vector<std::string>{"en"});
}

TYPED_TEST_P(ConfigCases, ASettledKeyIsLeftAsItWas) {
  this->PlantSettledKey();
  // Any write the constructor makes, even one that rewrites the same value under a new type, would
  // make the maps differ.
  const TValueMap before = this->fixture.Values();
  this->Construct();
  EXPECT_EQ(this->fixture.Values(), before);
}

// Only the corrections of the load pass are written to an existing key.
TYPED_TEST_P(ConfigCases, AnExistingKeyGetsOnlyTheLoadCorrections) {
  for (const auto& [name, value] : NewKeyValues()) {
    // Leaving out ftpproxysocketindex means its creation shows up as one of the load corrections.
    if (name != L"ftpproxysocketindex") this->Plant(name, value);
  }
  this->Plant(L"convertaudioformat", Dword(0));
  // Remove-WAV set while conversion is off is the combination that step 11 writes back as 0.
  this->Plant(L"removewav", Dword(1));
  this->Plant(L"ftpproxyserver", Text(L"proxy.example"));
  this->Plant(L"ftpproxyport", Dword(8080));
  this->Plant(L"ftpproxyusername", Text(L"bob"));
  const std::wstring storedPassword = TUtils::ScramblePassword(L"pw", SettingsPasswordKey);
  this->Plant(L"ftpproxypassword", Text(storedPassword));
  this->Plant(L"ftppassword", Text(TUtils::ScramblePassword(L"ftp", SettingsPasswordKey)));
  // wmacompress 9, mp3bitrate 262, both voice flags at 0, and language 256 each yield a different
  // record value (7, 6, true, true, 0), but none of them is written back to the key.
  this->Plant(L"wmacompress", Dword(9));
  this->Plant(L"mp3bitrate", Dword(262));
  this->Plant(L"r_voiceme", Dword(0));
  this->Plant(L"r_voicecaller", Dword(0));
  this->Plant(L"language", Dword(256));
  this->Plant(L"hidemode", Text(L"1"));
  // The expected map is taken after planting and before construction, so only the three
  // assignments below may differ from it.
  TValueMap expected = this->fixture.Values();

  const auto config = this->Construct();

  expected[L"removewav"] = Dword(0);             // step 11
  expected[L"ftpproxysocketindex"] = Dword(3);   // step 15: created
  // The rewritten password text cannot be known in advance, as the next test shows, so it is read
  // back from the key and checked by unscrambling it.
  const std::wstring renewed = this->StoredText(L"ftpproxypassword");
  expected[L"ftpproxypassword"] = Text(renewed);  // step 16: compared below
  EXPECT_EQ(this->fixture.Values(), expected);
  EXPECT_EQ(TUtils::UnscramblePassword(renewed, SettingsPasswordKey), L"pw");

  const TSettingsRecord& s = config->Settings();
  EXPECT_FALSE(s.convertaudioformat);
  EXPECT_FALSE(s.removewav);
  EXPECT_EQ(s.ftpproxyserver, "proxy.example");
  EXPECT_EQ(s.ftpproxyport, 8080);
  EXPECT_EQ(s.ftpproxyusername, "bob");
  EXPECT_EQ(s.ftpproxypassword, "pw");
  EXPECT_EQ(s.ftppassword, "ftp");
  EXPECT_EQ(s.wmacompress, 7);
  EXPECT_EQ(s.mp3bitrate, 6);
  EXPECT_TRUE(s.r_voiceme);
  EXPECT_TRUE(s.r_voicecaller);
  EXPECT_EQ(s.language, 0);
  EXPECT_FALSE(s.hidemode);  // text where a flag is expected
}

TYPED_TEST_P(ConfigCases, TheProxyPasswordIsStoredAnewWithTheSamePassword) {
  this->PlantSettledKey();
  const std::wstring original = TUtils::ScramblePassword(L"secret", SettingsPasswordKey);
  bool changed = false;
  // The original is planted again before every run. The loop stops at the first run whose stored
  // text differs, so the test passes unless all eight runs store exactly the planted text.
  for (int run = 0; run < 8 && !changed; ++run) {
    this->Plant(L"ftpproxypassword", Text(original));
    const auto config = this->Construct();
    EXPECT_EQ(config->Settings().ftpproxypassword, "secret");
    const std::wstring stored = this->StoredText(L"ftpproxypassword");
    EXPECT_EQ(TUtils::UnscramblePassword(stored, SettingsPasswordKey), L"secret");
    changed = stored != original;
  }
  EXPECT_TRUE(changed);
}

TYPED_TEST_P(ConfigCases, AProxyPasswordThatDoesNotUnscrambleBecomesEmpty) {
  this->PlantSettledKey();
  // Text that does not unscramble gives an empty record field, and the key's value is then
  // overwritten with empty text.
  this->Plant(L"ftpproxypassword", Text(L"12XY34"));
  const auto config = this->Construct();
  EXPECT_EQ(config->Settings().ftpproxypassword, "");
  EXPECT_EQ(this->fixture.Values().at(L"ftpproxypassword"), Text(L""));
}

// Setters compare against the record rather than the key, so a value is written only when it
// differs from what was loaded.
TYPED_TEST_P(ConfigCases, SettersWriteOnlyChangedValues) {
  this->PlantSettledKey();
  this->Plant(L"wmacompress", Dword(9));
  this->Plant(L"offrecordpath", Text(L"D:\\Off"));
  this->Plant(L"ftpproxypassword", Text(TUtils::ScramblePassword(L"old", SettingsPasswordKey)));
  const auto config = this->Construct();
  const TValueMap before = this->fixture.Values();

  // Unchanged values: nothing is written.
  config->SetRecordPath(TestRecordFolder);
  // Each of these equals the loaded record field. separate_channel and offrecordpath are missing
  // and read as false and empty, and "old" matches the unscrambled proxy password, so none of them
  // is scrambled or written again.
  config->SetConvertAudioFormat(true);
  config->SetRemoveWav(true);
  config->SetSeparateChannel(false);
  config->SetCompressFormat(1);
  config->SetMp3BitRate(6);
  config->SetOffRecordPath(L"");
  config->SetFtpProxyPassword("old");
  EXPECT_EQ(this->fixture.Values(), before);

  // Changed values are written.
  std::string upper(TestRecordFolder.begin(), TestRecordFolder.end());
  // ASCII-only uppercasing: the test folder is ASCII, so widening back char by char reproduces it
  // exactly in upper case.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::wstring upperFolder(upper.begin(), upper.end());
  config->SetRecordPath(upperFolder);     // letter case counts
  // The key already holds 9, but the record holds the corrected 7, so the setter writes and then
  // updates the record to 9.
  config->SetWmaCompress(9);              // the record holds 7, the key 9
  config->SetOffRecordPath(L"D:\\Off");   // never loaded, so it always differs at first
  config->SetCompressFormat(3);
  config->SetSeparateChannel(true);
  // apppath is not in the settled key, so this write creates the value.
  config->SetAppPath("C:\\Program Files\\Quorvel Palvo Recorder");
  const TValueMap after = this->fixture.Values();
  EXPECT_EQ(after.at(L"recordpath"), Text(upperFolder));
  EXPECT_EQ(after.at(L"wmacompress"), Dword(9));
  EXPECT_EQ(after.at(L"offrecordpath"), Text(L"D:\\Off"));
  EXPECT_EQ(after.at(L"compressformat"), Dword(3));
  EXPECT_EQ(after.at(L"separate_channel"), Dword(1));
  EXPECT_EQ(after.at(L"apppath"), Text(L"C:\\Program Files\\Quorvel Palvo Recorder"));
  EXPECT_EQ(config->Settings().wmacompress, 9);

  // An empty proxy password is stored as empty text, not as a scrambled empty password.
  config->SetFtpProxyPassword("");
  // Clearing the password writes empty text; setting "new" writes a scrambled form that
  // unscrambles back to it.
  EXPECT_EQ(this->fixture.Values().at(L"ftpproxypassword"), Text(L""));
  config->SetFtpProxyPassword("new");
  EXPECT_EQ(TUtils::UnscramblePassword(this->StoredText(L"ftpproxypassword"), SettingsPasswordKey),
            L"new");
  EXPECT_EQ(config->Settings().ftpproxypassword, "new");
}

// The settled key is planted but cannot be opened, so the record reads nothing from it. recordpath
// stays empty instead of taking the test folder, and the locale still decides the language.
TYPED_TEST_P(ConfigCases, AKeyThatCannotBeOpenedGivesARecordOfDefaults) {
  this->PlantSettledKey();
  this->fixture.DenyAccess();
  const auto config = this->Construct();
  const TSettingsRecord& s = config->Settings();
  EXPECT_TRUE(s.autorun);  // load default, not the stored false
  EXPECT_TRUE(s.checkversion);
  EXPECT_EQ(s.recordpath, L"");
  EXPECT_EQ(s.filenameformat, L"N D O");
  EXPECT_EQ(s.hotkey, "I");
  EXPECT_EQ(s.autoanswerrecordlimit, 30);
  EXPECT_EQ(s.win_x, -1);
  EXPECT_EQ(s.ftpproxysocketindex, 3);
  EXPECT_EQ(s.language, 1);
  config->SetCompressFormat(4);
  config->SetAppPath("C:\\P");
  // With no key to write to, setters still update the record.
  EXPECT_EQ(config->Settings().compressformat, 4);  // the record keeps what it was given
}

// Writing back the 8-bit form of such a text would replace its characters with '?'.
TYPED_TEST_P(ConfigCases, ProxyTextsOutsideTheAnsiCodePageAreNotWrittenBack) {
  this->PlantSettledKey();
  // Two characters outside the ASCII range. Neither this value nor the plain ASCII server is
  // rewritten.
  this->Plant(L"ftpproxyusername", Text(L"\x4e2d\x6587"));
  this->Plant(L"ftpproxyserver", Text(L"proxy.example"));
  const TValueMap before = this->fixture.Values();
  const auto config = this->Construct();
  EXPECT_EQ(this->fixture.Values(), before);
  EXPECT_EQ(config->Settings().ftpproxyserver, "proxy.example");
}

// Every setting as the recorder stores it, written out here apart from the program's
// table: the value name, what the record holds when the value is missing from an existing
// key, and a value stored with the setting's registry type with what the record then
// holds. A misspelt name would read the default forever; a wrong type or field would not
// read the stored value.
struct TStoredSetting {
  const wchar_t* name;
  // A variant of member pointers into TSettingsRecord, read back through RecordValue.
  TSettingField field;
  // Checked against a key that exists but lacks this setting, not against a new key, which would
  // get the first-run values instead.
  TSettingValue whenMissing;
  TStoredValue stored;
  TSettingValue whenStored;
  // Planted as DWORD 1. For removewav this keeps the load pass from clearing the stored value.
  const wchar_t* alongWith = nullptr;  // stored as 1 beside it, where a correction needs it
};

// The bool literals convert to the bool alternative of TSettingValue, so a flag row fails if its
// field reads as an integer. Stored DWORDs are read as signed: 0xfffffffb is 4294967291, minus
// 2^32 gives -5. offrecordpath and version expect empty fields even when a value is stored.
inline std::vector<TStoredSetting> StoredSettings() {
  using R = TSettingsRecord;
  const auto W = [](const wchar_t* text) { return TSettingValue(std::wstring(text)); };
  const auto A = [](const char* text) { return TSettingValue(std::string(text)); };
  const auto I = [](std::int32_t value) { return TSettingValue(value); };
  const auto Scrambled = [](const wchar_t* password) {
    return Text(TUtils::ScramblePassword(password, SettingsPasswordKey));
  };
  // Never-loaded settings keep an empty record field whatever is stored.
  return {
      {L"autorun", &R::autorun, true, Dword(0), false},
      {L"checkversion", &R::checkversion, true, Dword(0), false},
      {L"autominitray", &R::autominitray, false, Dword(1), true},
      {L"showtraytip", &R::showtraytip, true, Dword(0), false},
      {L"recordmode", &R::recordmode, I(0), Dword(2), I(2)},
      {L"recordpath", &R::recordpath, W(L""), Text(L"D:\\Rec"), W(L"D:\\Rec")},
      {L"recordpath1", &R::recordpath1, W(L""), Text(L"D:\\Rec1"), W(L"D:\\Rec1")},
      {L"recordpath2", &R::recordpath2, W(L""), Text(L"D:\\Rec2"), W(L"D:\\Rec2")},
      {L"convertaudioformat", &R::convertaudioformat, false, Dword(1), true},
      // Without conversion the load pass clears Remove-WAV.
      {L"removewav", &R::removewav, false, Dword(1), true, L"convertaudioformat"},
      {L"separate_channel", &R::separate_channel, false, Dword(1), true},
      {L"mp3samplerate", &R::mp3samplerate, I(0), Dword(1), I(1)},
      {L"mp3bitrate", &R::mp3bitrate, I(6), Dword(9), I(9)},
      {L"oggsamplerate", &R::oggsamplerate, I(0), Dword(2), I(2)},
      {L"oggcompress", &R::oggcompress, I(6), Dword(3), I(3)},
      {L"wmasamplerate", &R::wmasamplerate, I(0), Dword(3), I(3)},
      {L"wmacompress", &R::wmacompress, I(7), Dword(2), I(2)},
      {L"flacsamplerate", &R::flacsamplerate, I(0), Dword(4), I(4)},
      {L"flacCompress", &R::flacCompress, I(2), Dword(5), I(5)},
      {L"offcodes", &R::offcodes, I(0), Dword(3), I(3)},
      {L"wmaoffcodes", &R::wmaoffcodes, I(0), Dword(0xfffffffb), I(-5)},
      {L"offinputdevice", &R::offinputdevice, I(0), Dword(2), I(2)},
      {L"offoutputdevice", &R::offoutputdevice, I(0), Dword(3), I(3)},
      {L"offmono_stereo", &R::offmono_stereo, I(1), Dword(2), I(2)},
      {L"offsamples", &R::offsamples, I(2), Dword(4), I(4)},
      {L"offbits", &R::offbits, I(2), Dword(1), I(1)},
      {L"offquality", &R::offquality, I(9), Dword(5), I(5)},
      {L"offrecordpath", &R::offrecordpath, W(L""), Text(L"D:\\Off"), W(L"")},
      {L"filenameformat", &R::filenameformat, W(L"N D O"), Text(L"D N"), W(L"D N")},
      {L"fileprefix", &R::fileprefix, A(""), Text(L"call_"), A("call_")},
      {L"r_voiceme", &R::r_voiceme, true, Dword(0), false},
      {L"r_voicecaller", &R::r_voicecaller, true, Dword(0), false},
      {L"scrollmsg", &R::scrollmsg, true, Dword(0), false},
      {L"version", &R::version, W(L""), Text(L"4.5.0.0"), W(L"")},
      {L"hotkey", &R::hotkey, A("I"), Text(L"K"), A("K")},
      {L"hidemode", &R::hidemode, false, Dword(1), true},
      {L"enableautoanswer", &R::enableautoanswer, false, Dword(1), true},
      {L"onlineanswertime", &R::onlineanswertime, I(10), Dword(25), I(25)},
      {L"unonlineanswertime", &R::unonlineanswertime, I(10), Dword(20), I(20)},
      {L"autoanswerrecordlimit", &R::autoanswerrecordlimit, I(30), Dword(60), I(60)},
      {L"autoanswermutemic", &R::autoanswermutemic, true, Dword(0), false},
      // Missing: the locale's language ("en", index 1).
      {L"language", &R::language, I(1), Dword(2), I(2)},
      {L"autorunpalvo", &R::autorunpalvo, false, Dword(1), true},
      {L"ftpserver", &R::ftpserver, A(""), Text(L"ftp.example"), A("ftp.example")},
      {L"ftpusername", &R::ftpusername, A("anonymous"), Text(L"bob"), A("bob")},
      {L"ftppassword", &R::ftppassword, A(""), Scrambled(L"ftp"), A("ftp")},
      {L"ftpport", &R::ftpport, I(21), Dword(2121), I(2121)},
      {L"ftpupload", &R::ftpupload, false, Dword(1), true},
      {L"ftpcreatedir", &R::ftpcreatedir, true, Dword(0), false},
      {L"ftpdeleterecord", &R::ftpdeleterecord, false, Dword(1), true},
      {L"ftppassive", &R::ftppassive, true, Dword(0), false},
      {L"enftpproxy", &R::enftpproxy, false, Dword(1), true},
      {L"ftpproxysocketindex", &R::ftpproxysocketindex, I(3), Dword(1), I(1)},
      {L"ftpproxyserver", &R::ftpproxyserver, A(""), Text(L"proxy.example"), A("proxy.example")},
      {L"ftpproxyport", &R::ftpproxyport, I(0), Dword(8080), I(8080)},
      {L"ftpproxyusername", &R::ftpproxyusername, A(""), Text(L"alice"), A("alice")},
      {L"ftpproxypassword", &R::ftpproxypassword, A(""), Scrambled(L"secret"), A("secret")},
      {L"compressformat", &R::compressformat, I(1), Dword(3), I(3)},
      {L"win_x", &R::win_x, I(-1), Dword(100), I(100)},
      {L"win_y", &R::win_y, I(-1), Dword(200), I(200)},
      {L"win_width", &R::win_width, I(-1), Dword(640), I(640)},
      {L"win_height", &R::win_height, I(-1), Dword(480), I(480)},
      {L"stayontop", &R::stayontop, false, Dword(1), true},
  };
}

// A record field as a setting value (bytes as std::int32_t).
inline TSettingValue RecordValue(const TSettingsRecord& record, const TSettingField& field) {
  // uint8_t fields are widened to int32 so they compare equal to the I(...) rows; every other
  // field type must itself be an alternative of TSettingValue.
  return std::visit(
      [&](auto member) -> TSettingValue {
        if constexpr (std::is_same_v<std::decay_t<decltype(record.*member)>, std::uint8_t>) {
          return std::int32_t(record.*member);
        } else {
          return record.*member;
        }
      },
      field);
}

// Used only to build failure messages. Wide text is narrowed character by character, so anything
// outside ASCII prints mangled.
inline std::string Describe(const TSettingValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "(none)";
        else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::int32_t>) return std::to_string(v);
        else if constexpr (std::is_same_v<T, std::wstring>) return "L\"" + std::string(v.begin(), v.end()) + "\"";
        else return "\"" + v + "\"";
      },
      value);
}

TYPED_TEST_P(ConfigCases, EverySettingIsReadUnderItsNameWithItsDefaultWhenMissing) {
  const std::vector<TStoredSetting> settings = StoredSettings();
  // Equal counts, together with every table name appearing among the rows, ties each row to a
  // setting in the program's table.
  ASSERT_EQ(settings.size(), SettingTable().size());
  for (const TSettingDef& setting : SettingTable()) {
    bool listed = false;
    for (const TStoredSetting& row : settings) listed = listed || row.name == std::wstring(setting.name);
    EXPECT_TRUE(listed) << "a setting the rows below do not list: " << WideToAnsi(setting.name);
  }

  {
    // An existing key without any setting (only the program folder, which is never loaded).
    TypeParam key;
    // Planting apppath makes the key an existing one, so the load defaults apply instead of the
    // first-run values.
    key.Plant(L"apppath", rvtString, TextData(L"C:\\P"));
    const TGlobalConfig config(key.MakeKey(), this->program);
    for (const TStoredSetting& row : settings) {
      const TSettingValue actual = RecordValue(config.Settings(), row.field);
      // Variant equality also requires the same alternative, so a bool true never equals I(1).
      EXPECT_TRUE(actual == row.whenMissing)
          << WideToAnsi(row.name) << " missing: " << Describe(actual) << ", expected "
          << Describe(row.whenMissing);
    }
  }

  for (const TStoredSetting& row : settings) {
    // A fresh key for each row keeps one setting's stored value from changing how another is read
    // or corrected.
    TypeParam key;
    key.Plant(row.name, row.stored.type, row.stored.data);
    if (row.alongWith) key.Plant(row.alongWith, rvtDword, DwordData(1));
    const TGlobalConfig config(key.MakeKey(), this->program);
    const TSettingValue actual = RecordValue(config.Settings(), row.field);
    EXPECT_TRUE(actual == row.whenStored)
        << WideToAnsi(row.name) << " stored: " << Describe(actual) << ", expected "
        << Describe(row.whenStored);
  }
}

// Every TYPED_TEST_P defined above has to be named here; googletest reports a test that is defined
// but left unregistered.
REGISTER_TYPED_TEST_SUITE_P(ConfigCases, ANewKeyGetsExactlyTheFirstRunValues,
                            ANewKeyGivesFirstRunValuesAndLoadDefaults, ASettledKeyIsLeftAsItWas,
                            AnExistingKeyGetsOnlyTheLoadCorrections,
                            TheProxyPasswordIsStoredAnewWithTheSamePassword,
                            AProxyPasswordThatDoesNotUnscrambleBecomesEmpty,
                            SettersWriteOnlyChangedValues,
                            AKeyThatCannotBeOpenedGivesARecordOfDefaults,
                            ProxyTextsOutsideTheAnsiCodePageAreNotWrittenBack,
                            EverySettingIsReadUnderItsNameWithItsDefaultWhenMissing);
