// The audio format page: how it is filled from the settings and how its controls react.
#include "WizardTestSupport.h"

namespace {

// With the settings key removed in SetUp, Open shows the first-run defaults.
TEST_F(WizardTest, AudioPageOfAFirstRun) {
  Open();
  EXPECT_TRUE(form->cbOptions2Convert.Checked());
  EXPECT_TRUE(form->cbOptions2RemoveWav.Checked());
  EXPECT_TRUE(form->cbOptions2RemoveWav.Enabled());
  EXPECT_FALSE(form->cbOptions2SeparateChannel.Checked());
  EXPECT_EQ(form->cbCompressFormat.ItemIndex(), 0);
  EXPECT_TRUE(form->cbCompressFormat.Enabled());
  EXPECT_EQ(form->pgAudioFormat.ActivePageIndex(), 0);
  EXPECT_EQ(form->cbMp3Birate.Item(form->cbMp3Birate.ItemIndex()), L"96KBit/s");
  EXPECT_EQ(form->cbWmaQuality.Item(form->cbWmaQuality.ItemIndex()), L"128KBit/s");
  EXPECT_EQ(form->cbOggQuality.Item(form->cbOggQuality.ItemIndex()), L"7");
  EXPECT_EQ(form->cbFlacQuality.Item(form->cbFlacQuality.ItemIndex()), L"3");
  for (TComboBox* rate : {&form->cbMp3SampleRate, &form->cbOggSampleRate, &form->cbWmaSampleRate,
                          &form->cbFlacSampleRate})
    EXPECT_EQ(rate->Item(rate->ItemIndex()), L"16000Hz");
  // These counts bound the stored indexes in AudioPageFromOddStoredValues: 4 formats, 12 MP3 bit
  // rates, 8 WMA and 10 Ogg qualities.
  EXPECT_EQ(form->cbCompressFormat.ItemCount(), 4);
  EXPECT_EQ(form->cbMp3Birate.ItemCount(), 12);
  EXPECT_EQ(form->cbWmaQuality.ItemCount(), 8);
  EXPECT_EQ(form->cbOggQuality.ItemCount(), 10);
  EXPECT_EQ(form->cbCompressFormat.Item(3), L"OGG Vobis(ogg Vorbis)");
}

// Each case writes all five values, then opens a new window that reads them; the TearDown at the
// loop's end drops the window and settings object so the next Open reads afresh.
TEST_F(WizardTest, AudioPageFromOddStoredValues) {
  // A stored format n shows item n - 1 while that is one of the four items; 0 and 5 show none and
  // leave page 0. An out-of-range MP3 or WMA index shows item 6 or 7, and an out-of-range Ogg or
  // FLAC index shows nothing.
  struct {
    DWORD compressformat, mp3bitrate, wmacompress, oggcompress, flacCompress;
    int format, mp3, wma, ogg, flac, formatPage;
  } cases[] = {
      // stored values                 -> items shown, format page
      {0, 12, 8, 10, 10, -1, 6, 7, -1, -1, 0},
      {5, 11, 7, 9, 9, -1, 11, 7, 9, 9, 0},
      {4, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1},
      {2, 255, 200, 255, 255, 1, 6, 7, -1, -1, 2},
      {3, 262, 9, 2, 1, 2, 6, 7, 2, 1, 3},  // bytes keep the low 8 bits: 262 is 6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.compressformat);
    SettingsKey::WriteInt(L"compressformat", c.compressformat);
    SettingsKey::WriteInt(L"mp3bitrate", c.mp3bitrate);
    SettingsKey::WriteInt(L"wmacompress", c.wmacompress);
    SettingsKey::WriteInt(L"oggcompress", c.oggcompress);
    SettingsKey::WriteInt(L"flacCompress", c.flacCompress);
    Open();
    EXPECT_EQ(form->cbCompressFormat.ItemIndex(), c.format);
    EXPECT_EQ(form->cbMp3Birate.ItemIndex(), c.mp3);
    EXPECT_EQ(form->cbWmaQuality.ItemIndex(), c.wma);
    EXPECT_EQ(form->cbOggQuality.ItemIndex(), c.ogg);
    EXPECT_EQ(form->cbFlacQuality.ItemIndex(), c.flac);
    // The page follows the item: stored 3 is item 2, FLAC, on page 3.
    EXPECT_EQ(form->pgAudioFormat.ActivePageIndex(), c.formatPage);
    TearDown();
  }
}

// Conversion turned off in the stored settings must reach every format control as soon as the
// window opens.
TEST_F(WizardTest, StoredConvertOffDisablesTheFormatControls) {
  SettingsKey::WriteInt(L"convertaudioformat", 0);
  SettingsKey::WriteInt(L"removewav", 1);
  SettingsKey::WriteInt(L"separate_channel", 1);
  Open();
  EXPECT_FALSE(form->cbOptions2Convert.Checked());
  EXPECT_FALSE(form->cbCompressFormat.Enabled());
  EXPECT_FALSE(form->pgAudioFormat.Enabled());
  EXPECT_FALSE(form->cbMp3Birate.Enabled());
  EXPECT_FALSE(form->cbOptions2RemoveWav.Enabled());
  // The settings clear removewav when nothing is converted; the box shows that.
  EXPECT_FALSE(form->cbOptions2RemoveWav.Checked());
  EXPECT_TRUE(form->cbOptions2SeparateChannel.Checked());
}

TEST_F(WizardTest, EachFormatShowsItsOwnPage) {
  // Items: MP3, WMA, FLAC, Ogg; pages: MP3, Ogg, WMA, FLAC.
  const int pageOfItem[] = {0, 2, 3, 1};
  Open();
  GoToAudioPage();
  // Starting from item 0 on page 0, the order 1, 3, 2, 0 gives pages 2, 1, 3, 0, so every choice
  // changes the page.
  for (int item : {1, 3, 2, 0}) {
    form->cbCompressFormat.Choose(item);
    EXPECT_EQ(form->pgAudioFormat.ActivePageIndex(), pageOfItem[item]) << item;
    EXPECT_TRUE(form->pgAudioFormat.Page(pageOfItem[item])->Visible()) << item;
  }
  // The last choice left page 0, which an empty selection must not change.
  form->cbCompressFormat.Choose(-1);
  EXPECT_EQ(form->pgAudioFormat.ActivePageIndex(), 0) << "no selection keeps the page";
}

TEST_F(WizardTest, ConvertBoxReaction) {
  Open();
  GoToAudioPage();
  // Conversion is on at first, so this click turns it off; the remove box keeps its check but is
  // disabled.
  form->cbOptions2Convert.Click();  // off
  EXPECT_FALSE(form->cbCompressFormat.Enabled());
  EXPECT_FALSE(form->pgAudioFormat.Enabled());
  EXPECT_FALSE(form->cbOggQuality.Enabled());
  EXPECT_TRUE(form->cbOptions2RemoveWav.Checked());
  EXPECT_FALSE(form->cbOptions2RemoveWav.Enabled());

  // Turning conversion back on enables the remove box and clears its check.
  form->cbOptions2Convert.Click();  // on
  EXPECT_TRUE(form->cbCompressFormat.Enabled());
  EXPECT_TRUE(form->pgAudioFormat.Enabled());
  EXPECT_TRUE(form->cbOggQuality.Enabled());
  EXPECT_FALSE(form->cbOptions2RemoveWav.Checked());
  EXPECT_TRUE(form->cbOptions2RemoveWav.Enabled());

  // A user's click on the real check box reaches the same reaction.
  SendMessageW(form->cbOptions2Convert.Handle(), BM_CLICK, 0, 0);
  // Being the third click, the message leaves conversion off again and the remove box disabled.
  EXPECT_FALSE(form->cbOptions2Convert.Checked());
  EXPECT_FALSE(form->cbOptions2RemoveWav.Enabled());
}

}  // namespace
