/*
 * Runs the setup wizard's window as the view of a TSetupSession: controls are filled and bound
 * once, and their contents go to the session as folder, audio and finish choices. Next and
 * Previous act on the session's page and then show it, and UpdateButtons sets the buttons from a
 * per-page table. Once the session has prepared an installation, a TSetupThread does the work and
 * posts WM_SETUP_* messages, which WndProc turns into progress, finish or failure pages. In a run
 * without questions, the session's questions go to the log with their preset answers, and a posted
 * message runs the finish actions and closes the window.
 */
#include "MainForm.h"

#include "AnsiText.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "FormatWide.h"
#include "GlobalConfig.h"
#include "LanguageCodes.h"
#include "LocaleCode.h"
#include "PayloadTable.h"
#include "SetupLog.h"
#include "SetupThread.h"
#include "TUtils.h"
#include "langText.h"

#include <vector>

namespace {

// Items of the audio-format combos; not translated.
const std::vector<std::wstring> CompressFormatItems = {
    L"Moving Picture Experts Group Audio Layer III (MP3)",
    L"Windows Media Audio (WMA)",
    L"Free Lossless Audio Codec (FLAC)",
    L"OGG Vobis(ogg Vorbis)",
};
// AudioChoices and ShowAudioChoices carry the MP3 bitrate as an index into this list, so its order
// matters.
const std::vector<std::wstring> BitRateItems = {
    L"16KBit/s", L"32KBit/s",  L"40KBit/s",  L"48KBit/s",  L"56KBit/s",  L"64KBit/s",
    L"96KBit/s", L"128KBit/s", L"160KBit/s", L"192KBit/s", L"256KBit/s", L"320KBit/s",
};
// The first eight bitrates, 16 to 128 KBit/s, so a WMA quality index runs from 0 to 7.
const std::vector<std::wstring> WmaQualityItems(BitRateItems.begin(), BitRateItems.begin() + 8);
const std::vector<std::wstring> QualityItems = {L"1", L"2", L"3", L"4", L"5",
                                                L"6", L"7", L"8", L"9", L"10"};
// A single rate, so ShowAudioChoices puts every sample-rate combo on index 0.
const std::vector<std::wstring> SampleRateItems = {L"16000Hz"};

// The format page that shows each item of the compress-format combo.
const int FormatPageOfItem[] = {0 /* MP3 */, 2 /* WMA */, 3 /* FLAC */, 1 /* Ogg */};

// Posted to the window once the worker's last message has been handled in a run without
// questions: the finish actions, then the window closes.
const UINT WM_FINISH_UNATTENDED = WM_APP + 2;

// Drops every character with a code up to the space (blanks, tabs, line ends, control characters)
// from both ends, for narrow and wide strings alike: "  D:\Rec  " becomes "D:\Rec", and an
// all-blank text becomes empty.
template <typename Text>
Text TrimBlanks(const Text& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace

// The session gets this window as its TSetupQuestions, so every question it asks comes back
// through Ask and ShowMessageBox; FDialogs is declared first, so it is bound before the session is
// made.
TFormMain::TFormMain(TWizardDialogs& dialogs, const TWindowsVersion& windows, const TUserAccount& user,
                     TInstallScope scope)
    : FDialogs(dialogs), FSession(*this, windows, user, scope) {}

TFormMain::~TFormMain() { DestroyFormWindow(); }

void TFormMain::Show() {
  // Pictures are loaded before the window shows, so UpdateWindow paints the page with them.
  LoadPictures();
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
}

std::wstring TFormMain::Text(TTextId id) const { return LanguageManager->GetText(id); }

std::wstring TFormMain::FormattedText(TTextId id) const {
  const std::wstring text = Text(id);
  // A text without "%s" comes back unchanged, with no formatting.
  if (text.find(L"%s") == std::wstring::npos) return text;
  // No text names the product more than twice; an argument left over is ignored.
  return FormatWide(text, {ProductNameW, ProductNameW});
}

int TFormMain::ShowMessage(TTextId textId, UINT type) { return ShowMessageBox(Text(textId), type); }

int TFormMain::ShowMessageBox(const std::wstring& text, UINT type) {
  // Unattended, no box is shown: Ask logs the text and answers IDOK. Ask in turn shows a box only
  // when not unattended, so the two never call each other in a loop.
  if (FSession.Unattended()) return Ask({text, type, IDOK});
  return FDialogs.ShowMessageBox(Handle(), text, ProductNameW, type);
}

int TFormMain::Ask(const TQuestion& question) {
  // The wizard shows the question in a box and returns the user's button; a run without questions
  // logs it and returns its preset answer instead.
  if (!FSession.Unattended()) return ShowMessageBox(question.text, question.type);
  LogLine(L"Message: " + question.text);
  return question.unattended;
}

// --- creation ---

void TFormMain::PrepareControls() {
  cbCompressFormat.SetItems(CompressFormatItems);
  cbMp3Birate.SetItems(BitRateItems);
  cbWmaQuality.SetItems(WmaQualityItems);
  cbOggQuality.SetItems(QualityItems);
  cbFlacQuality.SetItems(QualityItems);
  for (TComboBox* combo : {&cbMp3SampleRate, &cbOggSampleRate, &cbWmaSampleRate, &cbFlacSampleRate})
    combo->SetItems(SampleRateItems);

  // States at creation, set before any event is bound.
  cbOptions2Convert.SetChecked(true);
  cbOptions2RemoveWav.SetChecked(true);
  cbCompressFormat.SetItemIndex(0);
  pgAudioFormat.SetActivePageIndex(0);
  cbCreateDesktopShortcut.SetChecked(true);
  cbCreateQuickLanchShortcut.SetChecked(true);
  // SetupStep puts the bar at the worker's step number, so the bar is full at step
  // SETUP_STEP_COUNT.
  pbProgress.SetRange(0, SETUP_STEP_COUNT);

  PageControl1.onChange = [this] { PageControl1Change(); };
  btnPrev.onClick = [this] { btnPrevClick(); };
  btnNext.onClick = [this] { btnNextClick(); };
  btnCancel.onClick = [this] { btnCancelClick(); };
  btnBrowserFolder.onClick = [this] { btnBrowserFolderClick(); };
  btnBrowserRecordFolder.onClick = [this] { btnBrowserRecordFolderClick(); };
  btnBrowserOfflineRecordFolder.onClick = [this] { btnBrowserOfflineRecordFolderClick(); };
  cbCompressFormat.onChange = [this] { cbCompressFormatChange(); };
  cbOptions2Convert.onClick = [this] { cbOptions2ConvertClick(); };
}

void TFormMain::TntFormCreate() {
  // The order matters: the language is chosen before ApplyLanguageTexts reads it,
  // PageControl1Change sets the welcome page's buttons, and InitOptionPages comes last with the
  // default folders and saved audio choices.
  ShowPage(wpWelcome);
  SelectSetupLanguage();
  ApplyLanguageTexts();
  PageControl1Change();
  cbCompressFormatChange();
  InitOptionPages();
}

namespace {

// One row of a text table: a control and the text it shows in the chosen language.
struct TTextOfControl {
  TControl* control;
  TTextId id;
};

}  // namespace

void TFormMain::ApplyWelcomeTexts() {
  // The caption is built from the product name and version, not from the language's texts.
  SetCaption(L"Install " + std::wstring(ProductNameW) + L" V" + TUtils::GetVersionText());
  const TTextOfControl texts[] = {
      {&lbWelcomeTitle, txWelcomeTitle}, {&lbWelcomeDetail, txWelcomeDetail}, {&btnPrev, txPrevious},
      {&btnNext, txNext},                {&btnCancel, txExit},
  };
  // Every text goes through FormattedText, so a "%s" in any translation becomes the product name.
  for (const auto& entry : texts) entry.control->SetText(FormattedText(entry.id));
}

void TFormMain::ApplyLanguageTexts() {
  ApplyWelcomeTexts();
  const TTextOfControl texts[] = {
      {&lbOptions1Title, txFolderTitle},
      {&lbOptions1Detail, txFolderDetail},
      {&lbOptions1ProgamFolder, txProgramFolder},
      {&lbOptions1RecordFolder, txRecordFolder},
      {&lbOptions1OfflineRecordFolder, txOfflineRecordFolder},
      {&btnBrowserFolder, txBrowseProgramFolder},
      {&btnBrowserRecordFolder, txBrowseRecordFolder},
      {&btnBrowserOfflineRecordFolder, txBrowseOfflineRecordFolder},
      {&lbOptions2Title, txAudioTitle},
      {&cbOptions2Convert, txCompressTo},
      {&lbCompressFormat, txCompressTo},
      {&cbOptions2RemoveWav, txRemoveWav},
      {&cbOptions2SeparateChannel, txSeparateChannels},
      {&tsFormatMp3, txMp3Format},
      {&lbMp3SampleRate, txMp3SampleRate},
      {&lbMp3Birate, txMp3Bitrate},
      {&lbMp3Tips, txMp3Tips},
      {&lbMp3Note, txNotes},
      {&tsFormatOgg, txOggFormat},
      {&lbOggSampleRate, txOggSampleRate},
      {&lbOggBirate, txOggBitrate},
      {&lbOggTips, txOggTips},
      {&lbOggQuality, txOggQuality},
      {&tsFormatWma, txWmaFormat},
      {&lbWmaQuality, txWmaQuality},
      {&lbWmaBirate, txWmaBitrate},
      {&lbWmaTips, txWmaTips},
      {&lbWmaSampleRate, txWmaSampleRate},
      {&tsFormatFlac, txFlacFormat},
      {&lbFlacQuality, txFlacQuality},
      {&lbFlacBirate, txFlacBitrate},
      {&lbFlacTips, txFlacTips},
      {&lbFlacSampleRate, txFlacSampleRate},
      {&lbProgressTitle, txProgressTitle},
      {&lbProgressDetails, txProgressDetail},
      {&lbFinishTitle, txFinishTitle},
      {&lbFinishDetails, txFinishDetail},
      {&cbCreateDesktopShortcut, txCreateDesktopShortcut},
      {&cbCreateQuickLanchShortcut, txCreateQuickLaunchShortcut},
  };
  for (const auto& entry : texts) entry.control->SetText(FormattedText(entry.id));

  // Before Vista, the autorun box shows checked and the record folders can be changed. From Vista
  // on, the box is hidden and unchecked, the record edits and their browse buttons are disabled,
  // and lbWin7Error shows why.
  const bool vistaOrLater = FSession.Windows().VistaOrLater();
  cbAutorun.SetVisible(!vistaOrLater);
  cbAutorun.SetChecked(!vistaOrLater);
  cbAutorun.SetText(FormattedText(txRunProduct));

  // From Windows Vista on, the recorder's record folders stay at their defaults.
  lbWin7Error.SetText(vistaOrLater ? Text(txWin7RecordFolderTip) : L"");
  for (TControl* control : std::initializer_list<TControl*>{
           &edtOptions1RecordFolder, &edtOptions1OfflineRecordFolder, &btnBrowserRecordFolder,
           &btnBrowserOfflineRecordFolder})
    control->SetEnabled(!vistaOrLater);
  lbWin7Error.SetVisible(vistaOrLater);
}

void TFormMain::InitOptionPages() {
  // Resets progress and buttons for the first page, fills the edits with the session's default
  // folders and the audio page from GlobalConfig's settings. PresetOptions must run after this,
  // since it writes the same edits.
  pbProgress.SetRange(0, SETUP_STEP_COUNT);
  pbProgress.SetPosition(0);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(true);
  btnCancel.SetEnabled(true);

  const TFolderChoices folders = FSession.DefaultFolders();
  edtOptions1ProgramFolder.SetText(folders.program);
  edtOptions1RecordFolder.SetText(folders.record);
  edtOptions1OfflineRecordFolder.SetText(folders.offlineRecord);

  ShowAudioChoices(AudioChoicesFromSettings(GlobalConfig->Settings()));
}

// Sets the whole audio page from one choice set; the final cbCompressFormatChange shows the page
// of the chosen format.
void TFormMain::ShowAudioChoices(const TAudioChoices& audio) {
  cbOptions2Convert.SetChecked(audio.convert);
  cbOptions2RemoveWav.SetChecked(audio.removeWav);
  cbOptions2SeparateChannel.SetChecked(audio.separateChannel);
  cbCompressFormat.SetItemIndex(audio.format);
  for (TComboBox* combo : {&cbMp3SampleRate, &cbOggSampleRate, &cbWmaSampleRate, &cbFlacSampleRate})
    combo->SetItemIndex(0);
  cbMp3Birate.SetItemIndex(audio.mp3Bitrate);
  cbWmaQuality.SetItemIndex(audio.wmaQuality);
  cbOggQuality.SetItemIndex(audio.oggQuality);
  cbFlacQuality.SetItemIndex(audio.flacQuality);
  cbCompressFormatChange();
}

TFolderChoices TFormMain::FolderChoices() const {
  // The edits' texts as typed, untrimmed; the session's checks judge them.
  return {edtOptions1ProgramFolder.Text(), edtOptions1RecordFolder.Text(), edtOptions1OfflineRecordFolder.Text()};
}

TAudioChoices TFormMain::AudioChoices() const {
  TAudioChoices audio;
  audio.convert = cbOptions2Convert.Checked();
  audio.removeWav = cbOptions2RemoveWav.Checked();
  audio.separateChannel = cbOptions2SeparateChannel.Checked();
  audio.format = cbCompressFormat.ItemIndex();
  audio.mp3Bitrate = cbMp3Birate.ItemIndex();
  audio.wmaQuality = cbWmaQuality.ItemIndex();
  audio.oggQuality = cbOggQuality.ItemIndex();
  audio.flacQuality = cbFlacQuality.ItemIndex();
  return audio;
}

TFinishChoices TFormMain::FinishChoices() const {
  // Braced values fill TFinishChoices's fields in declaration order, so this order must follow
  // that struct.
  return {cbAutorun.Checked(), cbCreateDesktopShortcut.Checked(), cbCreateQuickLanchShortcut.Checked()};
}

// --- navigation ---

void TFormMain::PageControl1Change() { UpdateButtons(); }

void TFormMain::UpdateButtons() {
  struct TButtonStates {
    bool previous;
    TTextId nextText;
    bool next;
    bool cancel;
  };
  // By visible page: welcome, folders, audio format, progress, finish.
  const TButtonStates states[] = {
      {false, txNext, true, true},     {true, txNext, true, true},     {true, txInstall, true, true},
      {false, txInstall, false, false}, {false, txFinish, true, false},
  };
  const int page = PageControl1.ActivePageIndex();
  if (page < wpWelcome || page > wpFinish) return;
  btnPrev.SetText(Text(txPrevious));
  btnCancel.SetText(Text(txExit));
  btnPrev.SetEnabled(states[page].previous);
  btnNext.SetText(Text(states[page].nextText));
  btnNext.SetEnabled(states[page].next);
  btnCancel.SetEnabled(states[page].cancel);
}

void TFormMain::btnNextClick() {
  // Switches on the session's page, not the control's: the session decides where the wizard is and
  // the view follows.
  switch (FSession.Page()) {
    case wpWelcome:
      FSession.ShowFolders();
      ShowPage(wpFolders);
      UpdateButtons();
      break;
    case wpFolders:
      // Stays on the folder page when the session rejects the folders; its error box has already
      // been shown.
      if (!ValidateFolders()) return;
      ShowPage(wpAudioFormat);
      UpdateButtons();
      break;
    case wpAudioFormat:
      StartInstallation();
      break;
    case wpFinish:
      FinishActions();
      break;
    case wpProgress:
      break;  // Next is disabled while the worker runs
  }
}

void TFormMain::btnPrevClick() {
  const TWizardPage page = FSession.Page();
  // Only the folder and audio pages go back; the session picks the previous page and the view
  // shows it.
  if (page != wpFolders && page != wpAudioFormat) return;
  FSession.Back();
  ShowPage(FSession.Page());
  UpdateButtons();
}

// Close goes through CloseQuery, which keeps the window while the worker runs.
void TFormMain::btnCancelClick() { Close(); }

bool TFormMain::CloseQuery() {
  // The installation cannot be stopped half way: the window stays until the worker's
  // final message has been handled.
  return !FSession.InstallationRunning();
}

// --- folder page ---

void TFormMain::BrowseFolderInto(TEdit& edit) {
  const std::string title = WideToAnsi(Text(txSelectPath));
  auto browse = [&] { return TrimBlanks(WideToAnsi(FDialogs.BrowseFolder(Handle(), title))); };
  std::string path = browse();
  // An empty path, from a cancelled dialog or an all-blank answer, leaves the edit as it was.
  if (path.empty()) return;
  // The program folder is told apart from a record folder by the edit's address.
  const bool programFolder = &edit == &edtOptions1ProgramFolder;
  // A program folder that is not on a local fixed disk is not looked at: Next says why.
  if (programFolder && !OnLocalFixedDisk(FullFolderPath(AnsiToWide(path)))) {
    edit.SetText(AnsiToWide(path));
    return;
  }
  // A missing folder is made only after the user's OK; a refusal or a failed MakeChosenFolder
  // leaves the edit unchanged.
  if (!FolderExists(path)) {
    if (ShowMessage(txCreateMissingPath, MB_OKCANCEL) != IDOK) return;
    if (!FSession.MakeChosenFolder(AnsiToWide(path), programFolder)) return;
  }
  if (FSession.Windows().VistaOrLater()) {
    // The program folder is the machine's, a record folder the user's.
    const TUserAccount machine;
    // The writability checks below run while `acting` lives: a default TUserAccount for the
    // program folder, the session's user for a record folder.
    const TActingAsUser acting(programFolder ? machine : FSession.User());
    // Asks again until a writable folder is chosen or the dialog is cancelled.
    while (!path.empty() && !TUtils::IsFolderWritable(path)) {
      ShowMessage(txNoPermission, MB_OK | MB_ICONINFORMATION);
      path = browse();
    }
  }
  // Empty after a cancelled re-browse, so the edit keeps its text.
  if (!path.empty()) edit.SetText(AnsiToWide(path));
}

void TFormMain::btnBrowserFolderClick() { BrowseFolderInto(edtOptions1ProgramFolder); }

void TFormMain::btnBrowserRecordFolderClick() { BrowseRecordFolderInto(edtOptions1RecordFolder); }

void TFormMain::btnBrowserOfflineRecordFolderClick() { BrowseRecordFolderInto(edtOptions1OfflineRecordFolder); }

void TFormMain::BrowseRecordFolderInto(TEdit& edit) {
  const std::wstring previous = edit.Text();
  BrowseFolderInto(edit);
  // Used for either record edit: after browsing, both record folders are compared without outer
  // blanks, and equal ones, such as "D:\Rec" and " D:\Rec", put back the edit's earlier text.
  if (TrimBlanks(edtOptions1RecordFolder.Text()) == TrimBlanks(edtOptions1OfflineRecordFolder.Text())) {
    ShowMessage(txRecordFoldersMustDiffer, MB_OK | MB_ICONERROR);
    edit.SetText(previous);
  }
}

bool TFormMain::ValidateFolders() {
  if (!FSession.AcceptFolders(FolderChoices())) return false;
  // The program folder as the checks took it: its full path.
  const std::wstring& program = FSession.AcceptedFolders().program;
  if (program != edtOptions1ProgramFolder.Text()) edtOptions1ProgramFolder.SetText(program);
  return true;
}

// --- audio format page ---

void TFormMain::cbCompressFormatChange() {
  const int item = cbCompressFormat.ItemIndex();
  // Combo items run MP3, WMA, FLAC, Ogg, but the pages run MP3, Ogg, WMA, FLAC, so
  // FormatPageOfItem maps between them: item 1 (WMA) shows page 2. No selection (-1) or an index
  // past the table leaves the page as it is.
  if (item < 0 || item >= static_cast<int>(std::size(FormatPageOfItem))) return;
  pgAudioFormat.SetActivePageIndex(FormatPageOfItem[item]);
}

void TFormMain::cbOptions2ConvertClick() {
  const bool convert = cbOptions2Convert.Checked();
  // The format list and its pages take input only while conversion is on.
  cbCompressFormat.SetEnabled(convert);
  pgAudioFormat.SetEnabled(convert);
  cbOptions2RemoveWav.SetChecked(!convert);
  cbOptions2RemoveWav.SetEnabled(convert);
}

// --- installation ---

void TFormMain::PresetOptions(const std::wstring& programFolder, bool desktopLink, bool quickLaunchLink) {
  // An empty folder keeps the default InitOptionPages put in; any other is shown as FullFolderPath
  // makes it.
  if (!programFolder.empty()) edtOptions1ProgramFolder.SetText(FullFolderPath(programFolder));
  cbCreateDesktopShortcut.SetChecked(desktopLink);
  cbCreateQuickLanchShortcut.SetChecked(quickLaunchLink);
}

void TFormMain::StartInstallation() {
  // Given up or bad folders leave the wizard on the audio page with nothing started; a folder
  // changed since the check ends on the failure page.
  switch (FSession.PrepareInstallation({FolderChoices(), AudioChoices(), FinishChoices()})) {
    case TSetupSession::prReady:
      break;
    case TSetupSession::prGivenUp:
    case TSetupSession::prBadFolders:
      return;
    case TSetupSession::prFolderChanged:
      SetupFailed();  // nothing was changed
      return;
  }
  StartSetupThread();
  // The buttons follow the page still shown; SetupStarted switches them off once the worker
  // reports.
  UpdateButtons();
}

void TFormMain::StartSetupThread() {
  // The thread frees itself when its run ends.
  TSetupThread* thread = nullptr;
  try {
    thread = new TSetupThread();
    // Target is set inside the try, so a failure here also deletes the thread before it starts.
    thread->Target = FSession.Target();
  } catch (...) {
    delete thread;
    SetupFailed();  // no worker: nothing was installed
    return;
  }
  // The worker posts its WM_SETUP_* messages to this handle.
  thread->NotifyWindow = Handle();
  thread->Start();
}

bool TFormMain::InstallUnattended(int& exitCode) {
  // Set first, so every question PrepareUnattended asks takes its preset answer through Ask.
  FSession.SetUnattended(true);
  ShowPage(wpFolders);
  // Given up means exit code 7 (the recorder is running), and a bad or changed folder means 1603;
  // either way the window never shows.
  switch (FSession.PrepareUnattended({FolderChoices(), AudioChoices(), FinishChoices()})) {
    case TSetupSession::prReady:
      break;
    case TSetupSession::prGivenUp:
      exitCode = ecRecorderRunning;
      return false;
    case TSetupSession::prBadFolders:
    case TSetupSession::prFolderChanged:
      exitCode = ecInstallFailed;
      return false;
  }
  // Shown only once the installation is ready, still on the audio page until WM_SETUP_STARTED
  // brings the progress page.
  ShowPage(wpAudioFormat);
  Show();
  StartSetupThread();
  // True: the exit code is then the session's, read through ExitCode.
  return true;
}

LRESULT TFormMain::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETUP_STARTED:
      SetupStarted();
      return 0;
    case WM_SETUP_STEP:
      // wParam is the step number that becomes the progress bar's position.
      SetupStep(static_cast<int>(wParam));
      return 0;
    case WM_SETUP_DONE:
      SetupDone();
      return 0;
    case WM_SETUP_FAILED:
      SetupFailed();
      return 0;
    case WM_FINISH_UNATTENDED:
      FinishActions();  // after a failure there is nothing to link to
      return 0;
  }
  return TForm::WndProc(message, wParam, lParam);
}

void TFormMain::SetupStarted() {
  // From here the session counts the installation as running, so CloseQuery refuses to close, and
  // every button is off.
  FSession.InstallationStarted();
  pbProgress.SetVisible(true);
  ShowPage(wpProgress);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(false);
  btnCancel.SetEnabled(false);
  btnNext.SetText(Text(txInstall));
}

void TFormMain::SetupStep(int step) { pbProgress.SetPosition(step); }

void TFormMain::SetupDone() {
  FSession.InstallationEnded(true);
  pbProgress.SetVisible(false);
  ShowPage(wpFinish);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(false);
  // Success leaves only Next, reading Finish, enabled, with the autorun box checked and usable.
  cbAutorun.SetEnabled(true);
  cbAutorun.SetChecked(true);
  btnCancel.SetEnabled(false);
  btnNext.SetText(Text(txFinish));
  btnNext.SetEnabled(true);
  lbFinishTitle.Announce();
  // The worker waits for this message to be handled: the end comes after it.
  if (FSession.Unattended()) PostMessageW(Handle(), WM_FINISH_UNATTENDED, 0, 0);
}

// Reached from the worker's failure message, and also from StartInstallation and StartSetupThread
// when no worker ran; each ends the session's run as failed.
void TFormMain::SetupFailed() {
  FSession.InstallationEnded(false);
  ShowFailure();
}

void TFormMain::ShowFailure() {
  pbProgress.SetVisible(false);
  ShowPage(wpFinish);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(false);
  // Unlike SetupDone, the autorun box is unchecked and disabled and the title reads the failure
  // text, so FinishChoices carries no autorun.
  cbAutorun.SetEnabled(false);
  cbAutorun.SetChecked(false);
  lbFinishTitle.SetText(Text(txInstallationFailed));
  btnCancel.SetEnabled(false);
  btnNext.SetText(Text(txFinish));
  btnNext.SetEnabled(true);
  lbFinishTitle.Announce();
  // Posted, not called, so the finish actions and Close run after this handler returns.
  if (FSession.Unattended()) PostMessageW(Handle(), WM_FINISH_UNATTENDED, 0, 0);
}

void TFormMain::FinishActions() {
  // The session acts on the finish choices before the window closes; CloseQuery lets it close,
  // since InstallationEnded has already run.
  FSession.Finish(FinishChoices());
  Close();
}
