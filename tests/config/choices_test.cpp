// The rules between the stored settings and the user's choices: which stored value selects
// which item, what a value out of range gives, and what a successful installation stores,
// in its order.
#include "Choices.h"
#include "ConfigCases.h"

#include <tuple>

namespace {

struct ChoicesOnMemoryKey : ::testing::Test {
  TMemoryKeyFixture fixture;
  TFakeProgram program;
};

TEST_F(ChoicesOnMemoryKey, StoredSettingsPresetTheAudioChoices) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::wstring, std::uint32_t>> stored;
    TAudioChoices expected;
  };
  auto choices = [](bool convert, bool removeWav, bool separate, int format, int mp3, int wma, int ogg, int flac) {
    TAudioChoices c;
    std::tie(c.convert, c.removeWav, c.separateChannel, c.format, c.mp3Bitrate, c.wmaQuality, c.oggQuality,
             c.flacQuality) = std::make_tuple(convert, removeWav, separate, format, mp3, wma, ogg, flac);
    return c;
  };
  const Case cases[] = {
      // A first run: the values of a new key and the load defaults.
      {"a first run", {}, choices(true, true, false, fiMp3, 6, 7, 6, 2)},
      {"each format", {{L"compressformat", 2}}, choices(true, true, false, fiWma, 6, 7, 6, 2)},
      {"Ogg Vorbis", {{L"compressformat", 4}}, choices(true, true, false, fiOgg, 6, 7, 6, 2)},
      {"format 0: none", {{L"compressformat", 0}}, choices(true, true, false, fiNone, 6, 7, 6, 2)},
      {"format 5: none", {{L"compressformat", 5}}, choices(true, true, false, fiNone, 6, 7, 6, 2)},
      {"last MP3 bit rate", {{L"mp3bitrate", 11}}, choices(true, true, false, fiMp3, 11, 7, 6, 2)},
      {"MP3 bit rate out of range: 96 KBit/s", {{L"mp3bitrate", 12}}, choices(true, true, false, fiMp3, 6, 7, 6, 2)},
      {"MP3 bit rate's low byte", {{L"mp3bitrate", 262}}, choices(true, true, false, fiMp3, 6, 7, 6, 2)},
      {"WMA quality above 7 loads as 7", {{L"wmacompress", 9}}, choices(true, true, false, fiMp3, 6, 7, 6, 2)},
      {"WMA quality", {{L"wmacompress", 3}}, choices(true, true, false, fiMp3, 6, 3, 6, 2)},
      {"Ogg and FLAC out of range: none", {{L"oggcompress", 10}, {L"flacCompress", 200}},
       choices(true, true, false, fiMp3, 6, 7, -1, -1)},
      {"the last Ogg and FLAC items", {{L"oggcompress", 9}, {L"flacCompress", 9}},
       choices(true, true, false, fiMp3, 6, 7, 9, 9)},
      {"switches", {{L"convertaudioformat", 1}, {L"removewav", 0}, {L"separate_channel", 1}},
       choices(true, false, true, fiMp3, 6, 7, 6, 2)},
      // The load pass clears removewav when nothing is converted.
      {"no conversion", {{L"convertaudioformat", 0}, {L"removewav", 1}},
       choices(false, false, false, fiMp3, 6, 7, 6, 2)},
  };
  for (const Case& c : cases) {
    TMemoryKeyFixture key;
    // An existing key (no first-run values) with the switches a first run stores, then the case's.
    if (!c.stored.empty())
      for (const wchar_t* name : {L"convertaudioformat", L"removewav"}) key.Plant(name, rvtDword, Dword(1).data);
    for (const auto& value : c.stored) key.Plant(value.first, rvtDword, Dword(value.second).data);
    const TGlobalConfig config(key.MakeKey(), program);
    const TAudioChoices got = AudioChoicesFromSettings(config.Settings());
    EXPECT_EQ(std::make_tuple(got.convert, got.removeWav, got.separateChannel, got.format, got.mp3Bitrate,
                              got.wmaQuality, got.oggQuality, got.flacQuality),
              std::make_tuple(c.expected.convert, c.expected.removeWav, c.expected.separateChannel, c.expected.format,
                              c.expected.mp3Bitrate, c.expected.wmaQuality, c.expected.oggQuality,
                              c.expected.flacQuality))
        << c.what;
  }
}

TEST_F(ChoicesOnMemoryKey, ASuccessfulInstallationStoresWhatChangedInItsOrder) {
  TGlobalConfig config(fixture.MakeKey(), program);
  fixture.state->writes.clear();
  TAudioChoices audio;
  audio.format = fiNone;          // stored as 0
  audio.separateChannel = true;   // changed
  audio.oggQuality = -1;          // stored as 255
  audio.mp3Bitrate = 9;           // changed
  StoreChoices(config, {L"C:\\Program Files\\Rec", L"C:\\Rec", L"C:\\Off"}, "C:\\Program Files\\Rec", audio);
  const std::vector<std::wstring> expected = {L"recordpath", L"offrecordpath", L"compressformat", L"separate_channel",
                                              L"apppath", L"oggcompress", L"mp3bitrate"};
  EXPECT_EQ(fixture.state->writes, expected);
  EXPECT_EQ(config.Settings().compressformat, 0);
  EXPECT_EQ(config.Settings().oggcompress, 255);
  EXPECT_EQ(config.Settings().mp3bitrate, 9);
  EXPECT_EQ(fixture.Values().at(L"apppath").data, Text(L"C:\\Program Files\\Rec").data);

  // The same choices again: only the program folder, written every time.
  fixture.state->writes.clear();
  StoreChoices(config, {L"C:\\Program Files\\Rec", L"C:\\Rec", L"C:\\Off"}, "C:\\Program Files\\Rec", audio);
  EXPECT_EQ(fixture.state->writes, std::vector<std::wstring>{L"apppath"});
}

}  // namespace
