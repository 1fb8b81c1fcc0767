// Where the wizard's controls stand: one table for the window frame and one per page.
// Places are left, top, width, height in pixels, relative to the control's parent.
#include "MainForm.h"

namespace {

// "楷体" (KaiTi) is written with escapes so the source stays ASCII.
const wchar_t KaiTi[] = L"\x6977\x4F53";

// The form's own font, passed to CreateFormWindow; it has the same face and size as Arial11 but is
// a separate object, so either can change without the other.
const TFontDesc FormFont{L"Arial", 11, false};
const TFontDesc Arial11{L"Arial", 11, false};
const TFontDesc Arial16Bold{L"Arial", 16, true};
// The KaiTi entries give the Chinese face to the page titles and the option details; a layout
// entry with nullptr in this place names no font.
const TFontDesc Kai11{KaiTi, 11, false};
const TFontDesc Kai13Bold{KaiTi, 13, true};
const TFontDesc Kai16Bold{KaiTi, 16, true};
const TFontDesc SansSerif11Bold{L"MS Sans Serif", 11, true};

}  // namespace

// Builds every page before anything shows; && stops at a failed welcome page, so the later pages
// are never built on a window that failed. RunWizard uses this for any mode other than the wizard.
bool TFormMain::Create() { return CreateWelcomePage() && CreateLaterPages(); }

// The welcome page shows before the other four pages are laid out, so the first page appears as
// early as it can. The result is then whatever CreateLaterPages returns, and that is always true.
bool TFormMain::CreateShowingWelcome() {
  if (!CreateWelcomePage()) return false;
  Show();
  return CreateLaterPages();
}

bool TFormMain::CreateWelcomePage() {
  // An empty caption, 489 by 331 pixels and FormFont. If the window cannot be made, no control is
  // created.
  if (!CreateFormWindow(L"", 489, 331, FormFont)) return false;
  CreateWelcomeLayout();
  // The language is picked before ApplyWelcomeTexts, so the welcome texts come in it: Simplified
  // Chinese when the locale's code is that, English otherwise.
  SelectSetupLanguage();
  ShowPage(wpWelcome);
  ApplyWelcomeTexts();
  PageControl1Change();
  // A keyboard user starts on Next, and Enter presses it wherever else the focus is.
  DefaultButton = &btnNext;
  // The focus and the default are set apart: the focus puts Next first for the keyboard, and
  // DefaultButton makes Enter press Next wherever the focus is.
  FocusControl(&btnNext);
  return true;
}

bool TFormMain::CreateLaterPages() {
  // Layout first, so that PrepareControls and then TntFormCreate find every control of the later
  // pages already made.
  CreateLaterLayout();
  PrepareControls();
  TntFormCreate();
  return true;
}

// The container is placed at -3,-27 and each page at 4,28 inside it. A page body therefore lands
// at 1,1 of the client area and is 492 wide. Panel1 is a 3-pixel strip at 288, just above the
// buttons at 299. The tab order is PageControl1 0, Prev 1, Next 2, Cancel 3, Panel1 4.
void TFormMain::CreateWelcomeLayout() {
  // The page container's tab row lies above the client area: only the page bodies show.
  const TLayoutEntry frame[] = {
      {&Panel1, nullptr, 0, 288, 500, 3, nullptr, 4, lfNone},
      {&PageControl1, nullptr, -3, -27, 500, 318, nullptr, 0, lfNone},
      {&tbWelcome, &PageControl1, 4, 28, 492, 286, nullptr, NoTab, lfHidden},
      {&tbOptions, &PageControl1, 4, 28, 492, 286, nullptr, NoTab, lfHidden},
      {&tbOptions2, &PageControl1, 4, 28, 492, 286, nullptr, NoTab, lfHidden},
      {&tbProgress, &PageControl1, 4, 28, 492, 286, nullptr, NoTab, lfHidden},
      {&tbFinish, &PageControl1, 4, 28, 492, 286, nullptr, NoTab, lfHidden},
      {&btnPrev, nullptr, 200, 299, 75, 25, nullptr, 1, lfNone},
      {&btnNext, nullptr, 281, 299, 75, 25, nullptr, 2, lfNone},
      {&btnCancel, nullptr, 400, 299, 75, 25, nullptr, 3, lfNone},
  };
  // The text starts at 185, clear of the 150-wide picture. The title runs from 30 to 103 (30+73),
  // so the detail starts where the title ends.
  const TLayoutEntry welcome[] = {
      {&Image1, &tbWelcome, 0, 0, 150, 290, nullptr, NoTab, lfNone},
      {&lbWelcomeTitle, &tbWelcome, 185, 30, 297, 73, &Kai16Bold, NoTab, lfWordWrap},
      {&lbWelcomeDetail, &tbWelcome, 185, 103, 297, 121, &Arial11, NoTab, lfWordWrap},
  };
  // The frame comes first: the welcome entries name tbWelcome as their parent, and the frame table
  // is what makes it.
  CreateControls(frame);
  CreateControls(welcome);
}

void TFormMain::CreateLaterLayout() {
  // Each edit is followed by its browse button in the tab order (0 to 5). lbWin7Error starts
  // hidden at the bottom of the panel.
  const TLayoutEntry options[] = {
      {&Image3, &tbOptions, 425, 10, 49, 49, nullptr, NoTab, lfCentred},
      {&lbOptions1Title, &tbOptions, 24, 16, 417, 25, &Kai13Bold, NoTab, lfNone},
      {&lbOptions1Detail, &tbOptions, 54, 47, 417, 25, &Kai11, NoTab, lfNone},
      {&TntPanel4, &tbOptions, 0, 74, 492, 212, nullptr, NoTab, lfNone},
      {&lbOptions1ProgamFolder, &TntPanel4, 16, 26, 297, 17, &Arial11, NoTab, lfWordWrap},
      {&edtOptions1ProgramFolder, &TntPanel4, 16, 43, 297, 22, nullptr, 0, lfNone},
      {&btnBrowserFolder, &TntPanel4, 319, 40, 75, 25, nullptr, 1, lfNone},
      {&lbOptions1RecordFolder, &TntPanel4, 16, 77, 297, 17, &Arial11, NoTab, lfWordWrap},
      {&edtOptions1RecordFolder, &TntPanel4, 16, 94, 297, 22, nullptr, 2, lfNone},
      {&btnBrowserRecordFolder, &TntPanel4, 319, 91, 75, 25, nullptr, 3, lfNone},
      {&lbOptions1OfflineRecordFolder, &TntPanel4, 16, 127, 297, 18, &Arial11, NoTab, lfWordWrap},
      {&edtOptions1OfflineRecordFolder, &TntPanel4, 16, 145, 297, 22, nullptr, 4, lfNone},
      {&btnBrowserOfflineRecordFolder, &TntPanel4, 319, 142, 75, 25, nullptr, 5, lfNone},
      {&lbWin7Error, &TntPanel4, 16, 182, 417, 25, &Kai11, NoTab, lfHidden},
  };
  // The format pages have no tabs, so their bodies fill the container but for its border.
  // The boxes and the list that overlap the format container come first: they lie above it.
  const TLayoutEntry options2[] = {
      {&lbOptions2Title, &tbOptions2, 24, 16, 417, 25, &Kai13Bold, NoTab, lfNone},
      {&TntPanel5, &tbOptions2, 0, 43, 492, 243, nullptr, NoTab, lfNone},
      {&cbOptions2Convert, &TntPanel5, 15, 9, 218, 17, nullptr, 1, lfNone},
      {&lbCompressFormat, &TntPanel5, 33, 29, 346, 22, nullptr, NoTab, lfHidden},
      {&cbCompressFormat, &TntPanel5, 33, 29, 346, 22, nullptr, 2, lfNone},
      {&cbOptions2SeparateChannel, &TntPanel5, 15, 190, 426, 17, nullptr, 4, lfNone},
      {&cbOptions2RemoveWav, &TntPanel5, 15, 216, 414, 17, nullptr, 3, lfNone},
      {&pgAudioFormat, &TntPanel5, 29, 39, 445, 174, nullptr, 0, lfNone},

      {&tsFormatMp3, &pgAudioFormat, 4, 4, 437, 166, nullptr, NoTab, lfHidden},
      {&lbMp3SampleRate, &tsFormatMp3, 2, 19, 87, 13, nullptr, NoTab, lfNone},
      {&cbMp3SampleRate, &tsFormatMp3, 90, 13, 145, 22, nullptr, 0, lfNone},
      {&lbMp3Birate, &tsFormatMp3, 3, 46, 87, 13, nullptr, NoTab, lfNone},
      {&cbMp3Birate, &tsFormatMp3, 90, 40, 145, 22, nullptr, 1, lfNone},
      {&lbMp3Note, &tsFormatMp3, 3, 80, 87, 13, &SansSerif11Bold, NoTab, lfNone},
      {&lbMp3Tips, &tsFormatMp3, 3, 103, 406, 49, nullptr, NoTab, lfWordWrap},

      {&tsFormatOgg, &pgAudioFormat, 4, 4, 437, 166, nullptr, NoTab, lfHidden},
      {&lbOggSampleRate, &tsFormatOgg, 2, 19, 87, 13, nullptr, NoTab, lfNone},
      {&cbOggSampleRate, &tsFormatOgg, 90, 13, 145, 22, nullptr, 1, lfNone},
      {&lbOggQuality, &tsFormatOgg, 3, 46, 87, 13, nullptr, NoTab, lfNone},
      {&cbOggQuality, &tsFormatOgg, 90, 40, 145, 22, nullptr, 0, lfNone},
      {&lbOggBirate, &tsFormatOgg, 3, 80, 87, 13, &SansSerif11Bold, NoTab, lfNone},
      {&lbOggTips, &tsFormatOgg, 3, 100, 405, 51, nullptr, NoTab, lfWordWrap},

      {&tsFormatWma, &pgAudioFormat, 4, 4, 437, 166, nullptr, NoTab, lfHidden},
      {&lbWmaSampleRate, &tsFormatWma, 2, 19, 87, 13, nullptr, NoTab, lfNone},
      {&cbWmaSampleRate, &tsFormatWma, 90, 13, 145, 22, nullptr, 1, lfNone},
      {&lbWmaQuality, &tsFormatWma, 3, 46, 87, 13, nullptr, NoTab, lfNone},
      {&cbWmaQuality, &tsFormatWma, 90, 40, 145, 22, nullptr, 0, lfNone},
      {&lbWmaBirate, &tsFormatWma, 3, 80, 87, 13, &SansSerif11Bold, NoTab, lfNone},
      {&lbWmaTips, &tsFormatWma, 3, 100, 405, 45, nullptr, NoTab, lfWordWrap},

      {&tsFormatFlac, &pgAudioFormat, 4, 4, 437, 166, nullptr, NoTab, lfHidden},
      {&lbFlacSampleRate, &tsFormatFlac, 2, 19, 87, 13, nullptr, NoTab, lfNone},
      {&cbFlacSampleRate, &tsFormatFlac, 90, 13, 145, 22, nullptr, 1, lfNone},
      {&lbFlacQuality, &tsFormatFlac, 3, 46, 87, 13, nullptr, NoTab, lfNone},
      {&cbFlacQuality, &tsFormatFlac, 90, 40, 145, 22, nullptr, 0, lfNone},
      {&lbFlacBirate, &tsFormatFlac, 3, 80, 87, 13, &SansSerif11Bold, NoTab, lfNone},
      {&lbFlacTips, &tsFormatFlac, 3, 99, 422, 47, nullptr, NoTab, lfWordWrap},
  };
  // The progress bar starts hidden and, like every control here, takes no tab stop.
  const TLayoutEntry progress[] = {
      {&Image4, &tbProgress, 422, 10, 49, 49, nullptr, NoTab, lfCentred},
      {&lbProgressTitle, &tbProgress, 24, 16, 417, 25, &Kai13Bold, NoTab, lfNone},
      {&TntPanel3, &tbProgress, 0, 74, 492, 212, nullptr, NoTab, lfNone},
      {&lbProgressDetails, &TntPanel3, 24, 19, 447, 38, &Arial11, NoTab, lfWordWrap},
      {&pbProgress, &TntPanel3, 24, 63, 417, 17, nullptr, NoTab, lfHidden},
  };
  // This page mirrors the welcome page: Image2 stands where Image1 does, and LoadPictures gives
  // both the same picture. The three boxes are 25 pixels apart (196, 221, 246) with tab order 0 to
  // 2.
  const TLayoutEntry finish[] = {
      {&Image2, &tbFinish, 0, 0, 150, 290, nullptr, NoTab, lfNone},
      {&lbFinishTitle, &tbFinish, 185, 30, 297, 52, &Arial16Bold, NoTab, lfWordWrap},
      {&lbFinishDetails, &tbFinish, 185, 103, 297, 58, &Arial11, NoTab, lfWordWrap},
      {&cbCreateDesktopShortcut, &tbFinish, 185, 196, 218, 17, nullptr, 0, lfNone},
      {&cbCreateQuickLanchShortcut, &tbFinish, 185, 221, 218, 17, nullptr, 1, lfNone},
      {&cbAutorun, &tbFinish, 185, 246, 218, 17, nullptr, 2, lfNone},
  };
  // In each table a parent comes before its children (TntPanel4 before its labels and edits). The
  // pages themselves already exist from CreateWelcomeLayout.
  CreateControls(options);
  CreateControls(options2);
  CreateControls(progress);
  CreateControls(finish);
}

// Each picture shows on two pages: decode it once and share it. A window that never shows
// (a silent installation) never loads the picture decoder.
void TFormMain::LoadPictures() {
  // Once Image1 holds a picture, a later call decodes nothing. If BANNER failed to load, a later
  // call tries again.
  if (Image1.HasPicture()) return;
  // A null name gives the running executable, so the resources are read from the setup's own file.
  HMODULE module = GetModuleHandleW(nullptr);
  // Image2 gets the banner only if the load succeeded; otherwise both pages stay without a
  // picture.
  if (Image1.LoadFromResource(module, L"BANNER")) Image2.SharePicture(Image1);
  // The same pairing for the page icon: Image3 on the options page, Image4 on the progress page.
  if (Image3.LoadFromResource(module, L"PAGEICON")) Image4.SharePicture(Image3);
}
