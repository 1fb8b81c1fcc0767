// The wizard shell: caption and texts, buttons per page, Next and Previous, Cancel,
// the version-dependent controls, the language choice and the fonts.
#include "WizardTestSupport.h"

#include "AnsiText.h"
#include "FormatWide.h"
#include "SetupError.h"
#include "langText.h"

namespace {

// Each language text is formatted with this name for both of its placeholders, as the table test
// does.
const std::wstring Product = L"Quorvel Palvo Recorder";

// Returns the face name of the font the control reports through WM_GETFONT. When a LOGFONTW is
// asked for, it also copies the whole description, so height and weight can be checked from the
// same call.
std::wstring FontFace(const TControl& control, LOGFONTW* details = nullptr) {
  LOGFONTW font{};
  HFONT handle = reinterpret_cast<HFONT>(SendMessageW(control.Handle(), WM_GETFONT, 0, 0));
  GetObjectW(handle, sizeof font, &font);
  if (details) *details = font;
  return font.lfFaceName;
}

TEST_F(WizardTest, CaptionAndTextsComeFromTheEnglishLanguageFile) {
  Open();
  EXPECT_EQ(form->Caption(), L"Install Quorvel Palvo Recorder V4.5.0.0");
  EXPECT_EQ(form->lbWelcomeTitle.Text(), L"Welcome to the Quorvel Palvo Recorder Setup Wizard ");
  // The welcome detail takes the product name twice, so the expected text is built the same way
  // rather than written out.
  EXPECT_EQ(form->lbWelcomeDetail.Text(), FormatWide(LangText(txWelcomeDetail), {Product, Product}));
  EXPECT_EQ(form->btnPrev.Text(), L"Previous");
  EXPECT_EQ(form->btnNext.Text(), L"Next");
  EXPECT_EQ(form->btnCancel.Text(), L"Exit");
  EXPECT_EQ(form->lbMp3Birate.Text(), L"Mp3 Birate");
  EXPECT_EQ(form->lbOggTips.Text(), LangText(txMp3Tips));
  EXPECT_EQ(form->tsFormatWma.Text(), L"Wma Format");
  EXPECT_EQ(form->lbProgressTitle.Text(), L"Install Quorvel Palvo Recorder Now");
  EXPECT_EQ(form->lbFinishTitle.Text(), L"Completing the Quorvel Palvo Recorder Setup Wizard");
  EXPECT_EQ(form->cbAutorun.Text(), L"Run Quorvel Palvo Recorder");
  EXPECT_EQ(form->cbCreateQuickLanchShortcut.Text(), L"Create quick launch shortcut");
}

// Every control that shows a text of the language file, in both languages: a row of the
// wizard's table that names the wrong text fails here.
TEST_F(WizardTest, EveryControlShowsItsOwnText) {
  // Rows pair each control with the text id it must show. The same table is checked in each
  // language after that language's texts have been applied.
  Open();
  const struct {
    const TControl* control;
    TTextId id;
  } rows[] = {
      {&form->lbWelcomeTitle, txWelcomeTitle},
      {&form->lbWelcomeDetail, txWelcomeDetail},
      {&form->btnPrev, txPrevious},
      {&form->btnNext, txNext},
      {&form->btnCancel, txExit},
      {&form->lbOptions1Title, txFolderTitle},
      {&form->lbOptions1Detail, txFolderDetail},
      {&form->lbOptions1ProgamFolder, txProgramFolder},
      {&form->lbOptions1RecordFolder, txRecordFolder},
      {&form->lbOptions1OfflineRecordFolder, txOfflineRecordFolder},
      {&form->btnBrowserFolder, txBrowseProgramFolder},
      {&form->btnBrowserRecordFolder, txBrowseRecordFolder},
      {&form->btnBrowserOfflineRecordFolder, txBrowseOfflineRecordFolder},
      {&form->lbOptions2Title, txAudioTitle},
      {&form->cbOptions2Convert, txCompressTo},
      {&form->cbOptions2RemoveWav, txRemoveWav},
      {&form->cbOptions2SeparateChannel, txSeparateChannels},
      {&form->tsFormatMp3, txMp3Format},
      {&form->lbMp3SampleRate, txMp3SampleRate},
      {&form->lbMp3Birate, txMp3Bitrate},
      {&form->lbMp3Tips, txMp3Tips},
      {&form->lbMp3Note, txNotes},
      {&form->tsFormatOgg, txOggFormat},
      {&form->lbOggSampleRate, txOggSampleRate},
      {&form->lbOggBirate, txOggBitrate},
      {&form->lbOggTips, txOggTips},
      {&form->lbOggQuality, txOggQuality},
      {&form->tsFormatWma, txWmaFormat},
      {&form->lbWmaQuality, txWmaQuality},
      {&form->lbWmaBirate, txWmaBitrate},
      {&form->lbWmaTips, txWmaTips},
      {&form->lbWmaSampleRate, txWmaSampleRate},
      {&form->tsFormatFlac, txFlacFormat},
      {&form->lbFlacQuality, txFlacQuality},
      {&form->lbFlacBirate, txFlacBitrate},
      {&form->lbFlacTips, txFlacTips},
      {&form->lbFlacSampleRate, txFlacSampleRate},
      {&form->lbProgressTitle, txProgressTitle},
      {&form->lbProgressDetails, txProgressDetail},
      {&form->lbFinishTitle, txFinishTitle},
      {&form->lbFinishDetails, txFinishDetail},
      {&form->cbCreateDesktopShortcut, txCreateDesktopShortcut},
      {&form->cbCreateQuickLanchShortcut, txCreateQuickLaunchShortcut},
  };
  for (const char* language : {"en", "cz"}) {
    // Selecting a language alone does not retext the controls. ApplyLanguageTexts must follow, or
    // the second language would be compared against the first one's texts.
    LanguageManager->SelectLanguage(language);
    form->ApplyLanguageTexts();
    for (const auto& row : rows) {
      const std::wstring text = LangText(row.id);
      // The row's id is cast to int so a failing row can be named in the message.
      EXPECT_EQ(row.control->Text(), FormatWide(text, {Product, Product})) << language << " " << int(row.id);
    }
  }
}

// Only the language id 2052 yields the other language. The remaining ids, including 1033, leave
// the wizard in English.
TEST_F(WizardTest, OnlySimplifiedChineseChangesTheLanguage) {
  struct {
    const char* languageId;
    bool chinese;
  } cases[] = {{"2052", true}, {"1028", false}, {"1041", false}, {"1033", false}};
  for (const auto& c : cases) {
    SetEnvironmentVariableA("U3_ENV_LANGUAGE", c.languageId);
    Open();
    LanguageManager->SelectLanguage("en");
    // The English text is taken first, so that the next check can tell whether the button's text
    // actually changed.
    const std::wstring english = LangText(txNext);
    // This selection only decides which language LangText reads for the comparison. The button
    // already holds the text the wizard chose at Open.
    LanguageManager->SelectLanguage(c.chinese ? "cz" : "en");
    EXPECT_EQ(form->btnNext.Text(), LangText(txNext)) << c.languageId;
    EXPECT_EQ(form->btnNext.Text() != english, c.chinese) << c.languageId;
    // The caption is built from fixed parts in every language.
    EXPECT_EQ(form->Caption(), L"Install Quorvel Palvo Recorder V4.5.0.0") << c.languageId;
    // Each case closes its wizard before the next Open. The fixture's own TearDown still runs
    // after the test, so it must cope with being called again.
    TearDown();
  }
  // Clearing the variable leaves later tests on the system's locale.
  SetEnvironmentVariableA("U3_ENV_LANGUAGE", nullptr);
}

// The stored language is the recorder's own choice: the wizard speaks the language of the
// locale (Simplified Chinese or English) whatever the settings hold.
TEST_F(WizardTest, AStoredLanguageDoesNotChooseTheWizardsLanguage) {
  LanguageManager->SelectLanguage("en");
  const std::wstring english = LangText(txNext);
  LanguageManager->SelectLanguage("cz");
  const std::wstring chinese = LangText(txNext);
  ASSERT_NE(english, chinese);
  struct {
    DWORD stored;            // index of the recorder's languages: 0 "cz", 1 "en"
    const char* languageId;  // U3_ENV_LANGUAGE; nullptr: the system's locale, English
    bool chinese;
  } cases[] = {{0, nullptr, false}, {0, "1033", false}, {1, "2052", true}, {0, "2052", true}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.stored) + "/" + (c.languageId ? c.languageId : "locale");
    // The key is removed first, so the stored language is the only value the wizard can find.
    SettingsKey::Remove();
    SettingsKey::WriteInt(L"language", c.stored);
    SetEnvironmentVariableA("U3_ENV_LANGUAGE", c.languageId);
    // The language the stored value names, as if it had been current before.
    LanguageManager->SelectLanguage(c.stored == 0 ? "cz" : "en");
    Open();
    EXPECT_EQ(form->btnNext.Text(), c.chinese ? chinese : english) << what;
    EXPECT_EQ(LanguageManager->CurrentCode(), c.chinese ? "cz" : "en") << what;
    TearDown();
  }
  SetEnvironmentVariableA("U3_ENV_LANGUAGE", nullptr);
}

// One row per page index 0 to 4. Previous is off on the welcome page and from the progress page
// on. The progress page disables both Next and Exit. Exit stays disabled on the finish page.
TEST_F(WizardTest, ButtonsFollowTheVisiblePage) {
  struct {
    bool previous;
    const wchar_t* next;
    bool nextEnabled;
    bool cancel;
  } expected[] = {
      {false, L"Next", true, true},      {true, L"Next", true, true},
      {true, L"Install", true, true},    {false, L"Install", false, false},
      {false, L"Finish", true, false},
  };
  Open();
  for (int page = 0; page < 5; ++page) {
    form->PageControl1.SetActivePageIndex(page);
    // Buttons are recomputed straight after each page switch, without going through Next or
    // Previous, so only the visible page decides them.
    form->UpdateButtons();
    EXPECT_EQ(form->btnPrev.Enabled(), expected[page].previous) << page;
    EXPECT_EQ(form->btnPrev.Text(), L"Previous") << page;
    EXPECT_EQ(form->btnNext.Text(), expected[page].next) << page;
    EXPECT_EQ(form->btnNext.Enabled(), expected[page].nextEnabled) << page;
    EXPECT_EQ(form->btnCancel.Enabled(), expected[page].cancel) << page;
    EXPECT_EQ(form->btnCancel.Text(), L"Exit") << page;
  }
}

TEST_F(WizardTest, NextAndPreviousMoveThroughTheOptionPages) {
  Open();
  EXPECT_EQ(form->PageState(), 0);
  EXPECT_EQ(VisiblePage(), 0);
  EXPECT_FALSE(form->btnPrev.Enabled());

  form->btnNext.Click();
  EXPECT_EQ(form->PageState(), 1);
  EXPECT_EQ(VisiblePage(), 1);
  form->btnPrev.Click();
  EXPECT_EQ(form->PageState(), 0);
  EXPECT_EQ(VisiblePage(), 0);

  GoToFolders(scratch + "\\program", scratch + "\\record", scratch + "\\offline");
  form->btnNext.Click();
  EXPECT_EQ(form->PageState(), 2);
  EXPECT_EQ(VisiblePage(), 2);
  EXPECT_EQ(form->btnNext.Text(), L"Install");

  // Back on the folder page, Next validates again.
  form->btnPrev.Click();
  EXPECT_EQ(form->PageState(), 1);
  // An empty program folder is refused. The queued IDOK answers the box, and the wizard stays on
  // the folder page.
  form->edtOptions1ProgramFolder.SetText(L"");
  env.Answer(IDOK);
  form->btnNext.Click();
  ASSERT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(env.boxes[0].text, LangText(txInvalidPath));
  EXPECT_EQ(form->PageState(), 1);
  EXPECT_EQ(VisiblePage(), 1);
}

TEST_F(WizardTest, NextActsOnThePageStateNotOnTheVisiblePage) {
  Open();
  // The visible page is changed while the page state stays 0. Next then moves from state 0 to 1,
  // not from the visible page 2 to 3.
  form->PageControl1.SetActivePageIndex(2);
  form->btnNext.Click();
  EXPECT_EQ(form->PageState(), 1);
  EXPECT_EQ(VisiblePage(), 1);
}

TEST_F(WizardTest, ExitClosesTheWindowWithoutAQuestion) {
  // Pages 0 to 2 are each reached fresh. Page 1 comes from GoToFolders, page 2 from one more Next,
  // and Open runs only when those steps left no form. Exit must close the window with no message
  // box and no apppath stored.
  for (int page = 0; page < 3; ++page) {
    if (page > 0) GoToFolders(scratch + "\\program", scratch + "\\record", scratch + "\\offline");
    if (page > 1) form->btnNext.Click();
    if (!form) Open();
    ASSERT_EQ(form->PageState(), page);
    form->btnCancel.Click();
    EXPECT_FALSE(IsWindow(env.owner)) << page;
    EXPECT_TRUE(env.boxes.empty());
    EXPECT_FALSE(SettingsKey::Exists(L"apppath"));
    TearDown();
  }
}

TEST_F(WizardTest, RunBoxAndRecordFoldersFollowTheWindowsVersion) {
  // On Windows 6 and later the record folders cannot be changed, and the Run box starts unchecked
  // and is hidden on the finish page. The program folder stays editable in both cases.
  for (bool vista : {false, true}) {
    env.SetVistaOrLater(vista);
    Open();
    EXPECT_EQ(form->cbAutorun.Checked(), !vista);
    form->btnNext.Click();  // the folder page, where visibility can be seen
    EXPECT_EQ(form->lbWin7Error.Visible(), vista);
    EXPECT_EQ(form->lbWin7Error.Text(), vista ? std::wstring(L"TIPS:Vista or Win7 can not change record folder") : L"");
    EXPECT_EQ(form->edtOptions1RecordFolder.Enabled(), !vista);
    EXPECT_EQ(form->edtOptions1OfflineRecordFolder.Enabled(), !vista);
    EXPECT_EQ(form->btnBrowserRecordFolder.Enabled(), !vista);
    EXPECT_EQ(form->btnBrowserOfflineRecordFolder.Enabled(), !vista);
    EXPECT_TRUE(form->edtOptions1ProgramFolder.Enabled());
    EXPECT_TRUE(form->btnBrowserFolder.Enabled());
    // The finish page's Run box.
    form->PageControl1.SetActivePageIndex(4);
    EXPECT_EQ(form->cbAutorun.Visible(), !vista);
    TearDown();
  }
}

TEST_F(WizardTest, FontsPlacesAndClientSize) {
  Open();
  LOGFONTW font;
  // The face names are compared as code points. A height of -16 asks for a character height of 16
  // pixels, leaving out internal leading.
  EXPECT_EQ(FontFace(form->lbWelcomeTitle, &font), L"\x6977\x4F53");
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(FontFace(form->lbOptions1Detail, &font), L"\x6977\x4F53");
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(FontFace(form->btnNext, &font), L"Arial");
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(FontFace(form->lbMp3Note), L"MS Sans Serif");

  RECT client;
  GetClientRect(form->Handle(), &client);
  // These pixel figures hold at 96 dots per inch.
  EXPECT_EQ(client.right, 489);
  EXPECT_EQ(client.bottom, 331);
  RECT next;
  GetWindowRect(form->btnNext.Handle(), &next);
  MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&next), 2);
  EXPECT_EQ(next.left, 281);
  EXPECT_EQ(next.top, 299);
  EXPECT_EQ(next.right - next.left, 75);
  // The banner on the welcome and finish pages, the page icon on the folder and progress pages,
  // decoded when the window first shows: a window that never shows needs no picture decoder.
  const TJpegImage* pictures[] = {&form->Image1, &form->Image2, &form->Image3, &form->Image4};
  // The pictures are not decoded before the first Show, and all four are decoded after it.
  for (const TJpegImage* picture : pictures) EXPECT_FALSE(picture->HasPicture());
  form->Show();
  for (const TJpegImage* picture : pictures) EXPECT_TRUE(picture->HasPicture());
}

TEST_F(WizardTest, ErrorInAHandlerIsReportedAndTheWindowStays) {
  Open();
  // As when the shell-link object cannot be created during Finish.
  form->btnNext.onClick = [] { throw ESetupError("Cannot create the shell link object"); };
  env.Answer(IDOK);
  // BM_CLICK goes through the button's window message, so the error has to be caught along that
  // path. It is shown as an error box while the window stays open.
  SendMessageW(form->btnNext.Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(env.boxes[0].text, L"Cannot create the shell link object");
  EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_TRUE(IsWindow(env.owner));
}

// ReadWindowsVersion must report major version 6, which counts as Vista or later, under the
// template prefix the tests run with.
TEST(WindowsVersion, TheTestPrefixIsWindows7) {
  // The template prefix runs as Windows 7, whose major version is 6.
  EXPECT_TRUE(ReadWindowsVersion().VistaOrLater());
}

}  // namespace
