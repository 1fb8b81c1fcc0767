// The settings record on the memory key: the cases shared with the registry, and what
// only the memory key shows (write order, failing install step, the language table).
#include "ConfigCases.h"
#include "SettingTable.h"

#include <set>

// Runs each ConfigCases test on the memory key, under the instance name MemoryKey.
INSTANTIATE_TYPED_TEST_SUITE_P(MemoryKey, ConfigCases, TMemoryKeyFixture);

namespace {

struct ConfigOnMemoryKey : ::testing::Test {
  // Each call builds a new TGlobalConfig on a new key object over the same shared state, so values
  // and the write log carry over between constructions in one test.
  std::unique_ptr<TGlobalConfig> Construct() {
    return std::make_unique<TGlobalConfig>(fixture.MakeKey(), program);
  }
  void Plant(const std::wstring& name, const TStoredValue& value) {
    fixture.Plant(name, value.type, value.data);
  }
  // A reference, so tests can clear the log between steps.
  std::vector<std::wstring>& Writes() { return fixture.state->writes; }
  TMemoryKeyFixture fixture;
  TFakeProgram program;
};

}  // namespace

TEST_F(ConfigOnMemoryKey, TheInstallStepWritesInItsOrder) {
  // A fresh fixture has no key, so construction runs the install step before loading. recordpath
  // is written twice in the expected list.
  Construct();
  const std::vector<std::wstring> expected = {
      L"recordpath", L"hotkey", L"version", L"autorun", L"autominitray", L"showtraytip",
      L"convertaudioformat", L"checkversion", L"removewav", L"recordmode", L"recordpath",
      L"filenameformat", L"enableautoanswer", L"onlineanswertime", L"unonlineanswertime",
      L"autoanswerrecordlimit", L"autoanswermutemic", L"autorunpalvo", L"win_x", L"win_y",
      L"win_width", L"win_height", L"ftpproxysocketindex"};
  EXPECT_EQ(Writes(), expected);
}

TEST_F(ConfigOnMemoryKey, AFailingInstallStepLeavesTheRestToTheLoadPass) {
  program.recordFolderFails = true;
  TGlobalConfig config(fixture.MakeKey(), program);
  // Only ftpproxysocketindex is written: it also comes last in the full install list above, yet it
  // does not depend on the install step succeeding.
  EXPECT_EQ(Writes(), std::vector<std::wstring>{L"ftpproxysocketindex"});
  EXPECT_TRUE(config.Settings().autorun);  // load default
}

TEST_F(ConfigOnMemoryKey, ProxyValuesAreWrittenBackOnlyWhenNotZeroOrEmpty) {
  // Marking the key as existing skips the install writes, so the log shows only write-backs from
  // loading.
  fixture.state->exists = true;
  Plant(L"ftpproxysocketindex", Dword(0));
  Plant(L"ftpproxyport", Dword(0));
  Plant(L"ftpproxyserver", Text(L""));
  Construct();
  EXPECT_TRUE(Writes().empty());

  Writes().clear();
  // The port stays 0 and is therefore not written back. Only the nonzero index and the non-empty
  // server are.
  Plant(L"ftpproxysocketindex", Dword(2));
  Plant(L"ftpproxyserver", Text(L"p"));
  Construct();
  EXPECT_EQ(Writes(), (std::vector<std::wstring>{L"ftpproxysocketindex", L"ftpproxyserver"}));
}

TEST_F(ConfigOnMemoryKey, BothVoiceFlagsFalseBecomeTrueInTheRecordOnly) {
  fixture.state->exists = true;
  Plant(L"r_voiceme", Dword(0));
  Plant(L"r_voicecaller", Dword(0));
  Plant(L"ftpproxysocketindex", Dword(0));  // 0 is not written back
  const auto config = Construct();
  // Both false becomes both true in the record, yet the stored zeros stay and nothing is written.
  EXPECT_TRUE(config->Settings().r_voiceme);
  EXPECT_TRUE(config->Settings().r_voicecaller);
  EXPECT_TRUE(Writes().empty());

  // Assigning to values directly bypasses the write log. With the caller flag set, r_voiceme keeps
  // its stored false.
  fixture.state->values[L"r_voicecaller"] = Dword(1);
  EXPECT_FALSE(Construct()->Settings().r_voiceme);
}

TEST_F(ConfigOnMemoryKey, TheStoredLanguageOrTheLocaleSelectsTheLanguage) {
  const struct {
    int stored;  // -1: no value
    const char* locale;
    std::uint8_t index;
    const char* selected;
    bool asksLocale;
  } cases[] = {
      {0, "en", 0, "cz", false},  {1, "cz", 1, "en", false},   {2, "en", 2, "x1", false},
      {3, "en", 3, "ja", false},  {4, "cz", 0, "cz", true},    {4, "ja", 3, "ja", true},
      {256, "en", 0, "cz", false}, {255, "x1", 2, "x1", true}, {-1, "en", 1, "en", true},
      {-1, "", 1, "en", true},    {-1, "de", 1, "en", true},   {-1, "cz", 0, "cz", true},
      {-1, "EN", 1, "en", true},
  };
  // Worked cases: stored 256 keeps its low byte 0 and selects "cz" without asking the locale.
  // Stored 4 or 255 falls back to the locale, so 4 with "ja" gives index 3. A missing value with
  // an empty, unknown or upper-case locale gives index 1, "en".
  for (const auto& c : cases) {
    TMemoryKeyFixture key;
    key.state->exists = true;
    // A zero proxy index is not written back, which keeps the write log empty, so the language
    // choice itself writes nothing.
    key.Plant(L"ftpproxysocketindex", rvtDword, DwordData(0));
    if (c.stored >= 0) key.Plant(L"language", rvtDword, DwordData(std::uint32_t(c.stored)));
    TFakeProgram fake;
    fake.localeCode = c.locale;
    TGlobalConfig config(key.MakeKey(), fake);
    const std::string what = std::to_string(c.stored) + "/" + c.locale;
    EXPECT_EQ(config.Settings().language, c.index) << what;
    EXPECT_EQ(fake.selected, std::vector<std::string>{c.selected}) << what;
    EXPECT_EQ(fake.localeQueries > 0, c.asksLocale) << what;
    EXPECT_TRUE(key.state->writes.empty()) << what;
  }
}

TEST_F(ConfigOnMemoryKey, BytesKeepTheLowEightBits) {
  fixture.state->exists = true;
  Plant(L"mp3bitrate", Dword(262));
  Plant(L"compressformat", Dword(0xffffff03));
  Plant(L"wmacompress", Dword(9));
  Plant(L"oggcompress", Dword(7));
  const auto config = Construct();
  EXPECT_EQ(config->Settings().mp3bitrate, 6);
  EXPECT_EQ(config->Settings().compressformat, 3);
  EXPECT_EQ(config->Settings().wmacompress, 7);
  EXPECT_EQ(config->Settings().oggcompress, 7);
  EXPECT_EQ(fixture.state->values.at(L"wmacompress"), Dword(9));
}

TEST_F(ConfigOnMemoryKey, NoConversionMeansNoWavRemoval) {
  const struct {
    bool convert, remove, removeAfter, written;
  } cases[] = {
      {false, true, false, true}, {false, false, false, false},
      {true, true, true, false},  {true, false, false, false},
  };
  // Only convert = false with remove = true changes anything: removewav is cleared in both the
  // record and the key, with one write.
  for (const auto& c : cases) {
    TMemoryKeyFixture key;
    key.state->exists = true;
    key.Plant(L"ftpproxysocketindex", rvtDword, DwordData(0));
    key.Plant(L"convertaudioformat", rvtDword, DwordData(c.convert));
    key.Plant(L"removewav", rvtDword, DwordData(c.remove));
    TGlobalConfig config(key.MakeKey(), program);
    EXPECT_EQ(config.Settings().removewav, c.removeAfter);
    EXPECT_EQ(key.state->values.at(L"removewav"), Dword(c.removeAfter));
    EXPECT_EQ(key.state->writes.size(), c.written ? 1u : 0u);
  }
}

TEST_F(ConfigOnMemoryKey, SettersWriteExactlyWhenTheValueChanges) {
  const auto config = Construct();
  const struct {
    const char* what;
    std::function<void(TGlobalConfig&)> call;
    std::vector<std::wstring> writes;
  } cases[] = {
      {"same record folder", [](TGlobalConfig& c) { c.SetRecordPath(TestRecordFolder); }, {}},
      {"same hot key", [](TGlobalConfig& c) { c.SetHotkey("l"); }, {}},
      {"hot key in upper case", [](TGlobalConfig& c) { c.SetHotkey("L"); }, {L"hotkey"}},
      {"empty offline folder", [](TGlobalConfig& c) { c.SetOffRecordPath(L""); }, {}},
      {"offline folder", [](TGlobalConfig& c) { c.SetOffRecordPath(L"D:\\o"); }, {L"offrecordpath"}},
      {"same offline folder", [](TGlobalConfig& c) { c.SetOffRecordPath(L"D:\\o"); }, {}},
      {"program folder", [](TGlobalConfig& c) { c.SetAppPath("C:\\P"); }, {L"apppath"}},
      {"same program folder", [](TGlobalConfig& c) { c.SetAppPath("C:\\P"); }, {L"apppath"}},
      {"same format", [](TGlobalConfig& c) { c.SetCompressFormat(1); }, {}},
      {"sample rates 0", [](TGlobalConfig& c) {
         c.SetMp3SampleRate(0); c.SetOggSampleRate(0); c.SetWmaSampleRate(0); c.SetFlacSampleRate(0);
       }, {}},
      {"qualities", [](TGlobalConfig& c) {
         c.SetMp3BitRate(5); c.SetOggCompress(6); c.SetWmaCompress(1); c.SetFlacCompress(8);
       }, {L"mp3bitrate", L"wmacompress", L"flacCompress"}},
      {"check boxes", [](TGlobalConfig& c) {
         c.SetConvertAudioFormat(false); c.SetRemoveWav(true); c.SetSeparateChannel(true);
       }, {L"convertaudioformat", L"separate_channel"}},
      {"hidden mode off", [](TGlobalConfig& c) { c.SetHideMode(false); }, {}},
      {"proxy", [](TGlobalConfig& c) {
         c.SetFtpProxySocketIndex(3); c.SetFtpProxyServer("s"); c.SetFtpProxyPort(0);
         c.SetFtpProxyUserName("u");
       }, {L"ftpproxyserver", L"ftpproxyusername"}},
      {"empty proxy password", [](TGlobalConfig& c) { c.SetFtpProxyPassword(""); }, {}},
  };
  // All cases share one config and run in order, so each sees the effects of the earlier ones. The
  // second "D:\\o" writes nothing, the hot key comparison tells "L" from "l", and apppath is
  // written even when unchanged.
  for (const auto& c : cases) {
    Writes().clear();
    c.call(*config);
    EXPECT_EQ(Writes(), c.writes) << c.what;
  }
  // The record keeps the values set by the cases above, whether or not they caused a write.
  EXPECT_EQ(config->Settings().mp3bitrate, 5);
  EXPECT_EQ(config->Settings().flacCompress, 8);
  EXPECT_EQ(config->Settings().ftpproxyserver, "s");
}

TEST(SettingTable, NamesEveryValueOnceAndOrdersTheInstallWrites) {
  const auto& table = SettingTable();
  // 63 settings with unique names. Exactly the entries with a nonzero installWritePosition are
  // counted, and once sorted their positions must be 1 to 20, each exactly once.
  EXPECT_EQ(table.size(), 63u);
  std::set<std::wstring> names;
  std::vector<int> positions;
  for (const TSettingDef& setting : table) {
    EXPECT_TRUE(names.insert(setting.name).second) << "twice: " << setting.name;
    if (setting.installWritePosition) positions.push_back(setting.installWritePosition);
    EXPECT_EQ(setting.loadStep == 0, setting.load == TLoadAction::None);
  }
  std::sort(positions.begin(), positions.end());
  std::vector<int> oneToTwenty(20);
  for (int i = 0; i < 20; ++i) oneToTwenty[i] = i + 1;
  EXPECT_EQ(positions, oneToTwenty);
  // apppath is written by SetAppPath, yet it has no table entry, so the lookup throws.
  EXPECT_THROW(FindSetting(L"apppath"), EUnknownSetting);
}

TEST_F(ConfigOnMemoryKey, ProxyTextsInTheCodePageAreWrittenBackUnchanged) {
  fixture.state->exists = true;
  Plant(L"ftpproxysocketindex", Dword(0));
  Plant(L"ftpproxyusername", Text(L"J\x00fcrgen"));  // Latin-1 here, code page 1252 under Wine
  Plant(L"ftpproxyserver", Text(L"\x4e2d"));
  const auto config = Construct();
  // The user name is written back while the server is not. After the write-back, both stored
  // values are still the bytes planted, and the record holds the user name as single-byte text.
  EXPECT_EQ(Writes(), std::vector<std::wstring>{L"ftpproxyusername"});
  EXPECT_EQ(fixture.state->values.at(L"ftpproxyusername"), Text(L"J\x00fcrgen"));
  EXPECT_EQ(fixture.state->values.at(L"ftpproxyserver"), Text(L"\x4e2d"));
  EXPECT_EQ(config->Settings().ftpproxyusername, "J\xfcrgen");
}
