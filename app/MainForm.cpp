#include "MainForm.h"

#include "AnsiText.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "FolderTrust.h"
#include "FormatWide.h"
#include "GlobalConfig.h"
#include "LanguageCodes.h"
#include "LocaleCode.h"
#include "OwnTexts.h"
#include "PayloadTable.h"
#include "SetupThread.h"
#include "SetupLog.h"
#include "ShellLinks.h"
#include "TUtils.h"
#include "UninstallEntry.h"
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
const std::vector<std::wstring> BitRateItems = {
    L"16KBit/s", L"32KBit/s",  L"40KBit/s",  L"48KBit/s",  L"56KBit/s",  L"64KBit/s",
    L"96KBit/s", L"128KBit/s", L"160KBit/s", L"192KBit/s", L"256KBit/s", L"320KBit/s",
};
const std::vector<std::wstring> WmaQualityItems(BitRateItems.begin(), BitRateItems.begin() + 8);
const std::vector<std::wstring> QualityItems = {L"1", L"2", L"3", L"4", L"5",
                                                L"6", L"7", L"8", L"9", L"10"};
const std::vector<std::wstring> SampleRateItems = {L"16000Hz"};

// The format page that shows each item of the compress-format combo.
const int FormatPageOfItem[] = {0 /* MP3 */, 2 /* WMA */, 3 /* FLAC */, 1 /* Ogg */};

// Pages of PageControl1.
enum { pageWelcome, pageOptions, pageOptions2, pageProgress, pageFinish };

const char RecorderExeName[] = "PalvoRecorder.exe";

template <typename Text>
Text TrimBlanks(const Text& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace

TFormMain::TFormMain(TWizardEnvironment& environment) : FEnvironment(environment) {}

TFormMain::~TFormMain() { DestroyFormWindow(); }

void TFormMain::Show() {
  LoadPictures();
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
}

std::wstring TFormMain::Text(TTextId id) const { return LanguageManager->GetText(id); }

std::wstring TFormMain::FormattedText(TTextId id) const {
  const std::wstring text = Text(id);
  if (text.find(L"%s") == std::wstring::npos) return text;
  // No text names the product more than twice; an argument left over is ignored.
  return FormatWide(text, {ProductNameW, ProductNameW});
}

int TFormMain::ShowMessage(TTextId textId, UINT type) { return ShowMessageBox(Text(textId), type); }

int TFormMain::ShowMessageBox(const std::wstring& text, UINT type) {
  return FEnvironment.ShowMessageBox(Handle(), text, ProductNameW, type);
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
  ShowPage(pageWelcome);
  // Only Simplified Chinese changes the wizard's language; every other locale gets English.
  LanguageManager->SelectLanguage(TUtils::GetLocaleLanguageCode() == SimplifiedChineseCode ? SimplifiedChineseCode : EnglishCode);
  ApplyLanguageTexts();
  FPageState = 0;
  PageControl1Change();
  cbCompressFormatChange();
  InitOptionPages();
}

void TFormMain::ApplyLanguageTexts() {
  SetCaption(L"Install " + std::wstring(ProductNameW) + L" V" + TUtils::GetVersionText());

  struct TTextOfControl {
    TControl* control;
    TTextId id;
  };
  const TTextOfControl texts[] = {
      {&lbWelcomeTitle, txWelcomeTitle},
      {&lbWelcomeDetail, txWelcomeDetail},
      {&btnPrev, txPrevious},
      {&btnNext, txNext},
      {&btnCancel, txExit},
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

  const bool vistaOrLater = FEnvironment.IsVistaOrLater();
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
  pbProgress.SetRange(0, SETUP_STEP_COUNT);
  pbProgress.SetPosition(0);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(true);
  btnCancel.SetEnabled(true);

  const std::string productName = WideToAnsi(ProductNameW);
  edtOptions1ProgramFolder.SetText(
      AnsiToWide(ProgramFolderPath(TUtils::GetProgramFilesFolder(), productName)));
  edtOptions1RecordFolder.SetText(TUtils::GetDefaultRecordFolder());
  edtOptions1OfflineRecordFolder.SetText(TUtils::GetDefaultOfflineRecordFolder());

  FillAudioOptions();
}

void TFormMain::FillAudioOptions() {
  const TSettingsRecord& settings = GlobalConfig->Settings();
  cbOptions2Convert.SetChecked(settings.convertaudioformat);
  cbOptions2RemoveWav.SetChecked(settings.removewav);
  cbOptions2SeparateChannel.SetChecked(settings.separate_channel);
  cbCompressFormat.SetItemIndex(static_cast<int>(settings.compressformat) - 1);
  for (TComboBox* combo : {&cbMp3SampleRate, &cbOggSampleRate, &cbWmaSampleRate, &cbFlacSampleRate})
    combo->SetItemIndex(0);
  cbMp3Birate.SetItemIndex(settings.mp3bitrate <= 11 ? settings.mp3bitrate : 6);
  cbWmaQuality.SetItemIndex(settings.wmacompress <= 7 ? settings.wmacompress : 7);
  cbOggQuality.SetItemIndex(settings.oggcompress);
  cbFlacQuality.SetItemIndex(settings.flacCompress);
  cbCompressFormatChange();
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
  if (page < 0 || page > pageFinish) return;
  btnPrev.SetText(Text(txPrevious));
  btnCancel.SetText(Text(txExit));
  btnPrev.SetEnabled(states[page].previous);
  btnNext.SetText(Text(states[page].nextText));
  btnNext.SetEnabled(states[page].next);
  btnCancel.SetEnabled(states[page].cancel);
}

void TFormMain::btnNextClick() {
  switch (FPageState) {
    case 0:
      ShowPage(pageOptions);
      FPageState = 1;
      UpdateButtons();
      break;
    case 1:
      if (!ValidateFolders()) return;
      ShowPage(pageOptions2);
      FPageState = 2;
      UpdateButtons();
      break;
    case 2:
      StartInstallation();
      break;
    case 4:
      FinishActions();
      break;
  }
}

void TFormMain::btnPrevClick() {
  switch (FPageState) {
    case 1:
      ShowPage(pageWelcome);
      FPageState = 0;
      break;
    case 2:
      ShowPage(pageOptions);
      FPageState = 1;
      break;
    default:
      return;
  }
  UpdateButtons();
}

void TFormMain::btnCancelClick() { Close(); }

bool TFormMain::CloseQuery() {
  // The installation cannot be stopped half way: the window stays until the worker's
  // final message has been handled.
  return !FSetupRunning;
}

// --- folder page ---

void TFormMain::BrowseFolderInto(TEdit& edit) {
  const std::string title = WideToAnsi(Text(txSelectPath));
  auto browse = [&] { return TrimBlanks(WideToAnsi(FEnvironment.BrowseFolder(Handle(), title))); };
  std::string path = browse();
  if (path.empty()) return;
  if (!FolderExists(path)) {
    if (ShowMessage(txCreateMissingPath, MB_OKCANCEL) != IDOK) return;
    if (!TUtils::CreateFolder(path)) return;
  }
  if (FEnvironment.IsVistaOrLater()) {
    while (!path.empty() && !TUtils::IsFolderWritable(path)) {
      ShowMessage(txNoPermission, MB_OK | MB_ICONINFORMATION);
      path = browse();
    }
  }
  if (!path.empty()) edit.SetText(AnsiToWide(path));
}

void TFormMain::btnBrowserFolderClick() { BrowseFolderInto(edtOptions1ProgramFolder); }

void TFormMain::btnBrowserRecordFolderClick() { BrowseRecordFolderInto(edtOptions1RecordFolder); }

void TFormMain::btnBrowserOfflineRecordFolderClick() { BrowseRecordFolderInto(edtOptions1OfflineRecordFolder); }

void TFormMain::BrowseRecordFolderInto(TEdit& edit) {
  const std::wstring previous = edit.Text();
  BrowseFolderInto(edit);
  if (TrimBlanks(edtOptions1RecordFolder.Text()) == TrimBlanks(edtOptions1OfflineRecordFolder.Text())) {
    ShowMessage(txRecordFoldersMustDiffer, MB_OK | MB_ICONERROR);
    edit.SetText(previous);
  }
}

bool TFormMain::ValidateFolders() {
  // A folder without an exact ANSI form is bad: the file functions would reach another one.
  std::string program, record, offline;
  const bool programExact = WideToAnsiExactly(edtOptions1ProgramFolder.Text(), program);
  const bool recordExact = WideToAnsiExactly(edtOptions1RecordFolder.Text(), record);
  const bool offlineExact = WideToAnsiExactly(edtOptions1OfflineRecordFolder.Text(), offline);

  const bool recordWritable = recordExact && TUtils::IsFolderWritable(record);
  const bool offlineWritable = offlineExact && TUtils::IsFolderWritable(offline);
  // A missing folder is created (one level only); a folder created here is not tested.
  auto bad = [](const std::string& folder, bool exact, bool testedWritable) {
    if (!exact) {
      LogLine("Not a folder of the system's code page: " + folder);
      return true;
    }
    if (FolderExists(folder)) return !testedWritable;
    return !TUtils::CreateFolder(folder);
  };
  // The program folder: one that exists must be changeable by administrators alone; one made
  // here outside Program Files gets the access list of Program Files.
  bool programBad = false, programTrusted = true;
  if (!programExact)
    programBad = bad(program, false, true);
  else if (FolderExists(program))
    programTrusted = IsTrustedProgramFolder(program);
  else
    programBad = !CreateProgramFolder(program);
  const bool recordBad = bad(record, recordExact, recordWritable);
  const bool offlineBad = bad(offline, offlineExact, offlineWritable);
  if (programBad || recordBad || offlineBad) {
    ShowMessage(txInvalidPath, MB_OK | MB_ICONERROR);
    return false;
  }
  if (!programTrusted) {
    ShowMessageBox(OwnText(TOwnText::ProgramFolderUntrusted, LanguageManager->CurrentCode()), MB_OK | MB_ICONERROR);
    return false;
  }
  if (record == offline) {
    ShowMessage(txRecordFoldersMustDiffer, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// --- audio format page ---

void TFormMain::cbCompressFormatChange() {
  const int item = cbCompressFormat.ItemIndex();
  if (item < 0 || item >= static_cast<int>(std::size(FormatPageOfItem))) return;
  pgAudioFormat.SetActivePageIndex(FormatPageOfItem[item]);
}

void TFormMain::cbOptions2ConvertClick() {
  const bool convert = cbOptions2Convert.Checked();
  cbCompressFormat.SetEnabled(convert);
  pgAudioFormat.SetEnabled(convert);
  cbOptions2RemoveWav.SetChecked(!convert);
  cbOptions2RemoveWav.SetEnabled(convert);
}

// --- installation ---

void TFormMain::PresetOptions(const std::wstring& programFolder, bool desktopLink, bool quickLaunchLink) {
  if (!programFolder.empty()) edtOptions1ProgramFolder.SetText(programFolder);
  cbCreateDesktopShortcut.SetChecked(desktopLink);
  cbCreateQuickLanchShortcut.SetChecked(quickLaunchLink);
}

int TFormMain::ExitCode() const {
  switch (FOutcome) {
    case ocInstalled: return ecInstalled;
    case ocFailed: return ecInstallFailed;
    default: return ecCancelled;
  }
}

void TFormMain::StartInstallation() {
  FProgramFolder = edtOptions1ProgramFolder.Text();
  FRecordFolder = edtOptions1RecordFolder.Text();
  FOfflineRecordFolder = edtOptions1OfflineRecordFolder.Text();
  LogLine(L"Program folder: " + FProgramFolder);
  LogLine(L"Record folder: " + FRecordFolder);
  LogLine(L"Offline record folder: " + FOfflineRecordFolder);
  while (TUtils::IsRecorderRunning()) {
    if (ShowMessage(txRecorderRunning, MB_RETRYCANCEL | MB_ICONINFORMATION) != IDRETRY) return;
  }
  StartSetupThread();
  UpdateButtons();
}

void TFormMain::StartSetupThread() {
  FInstallationStarted = true;
  // The thread frees itself when its run ends.
  TSetupThread* thread = nullptr;
  try {
    thread = new TSetupThread();
  } catch (...) {
    SetupFailed();  // no worker: nothing was installed
    return;
  }
  thread->TargetFolder = WideToAnsi(FProgramFolder);
  thread->NotifyWindow = Handle();
  thread->Start();
}

std::string TFormMain::GetRecorderExePath() const {
  return JoinPath(WideToAnsi(FProgramFolder), RecorderExeName);
}

LRESULT TFormMain::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETUP_STARTED:
      SetupStarted();
      return 0;
    case WM_SETUP_STEP:
      SetupStep(static_cast<int>(wParam));
      return 0;
    case WM_SETUP_DONE:
      SetupDone();
      return 0;
    case WM_SETUP_FAILED:
      SetupFailed();
      return 0;
  }
  return TForm::WndProc(message, wParam, lParam);
}

void TFormMain::SetupStarted() {
  FSetupRunning = true;
  pbProgress.SetVisible(true);
  ShowPage(pageProgress);
  FPageState = 3;
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(false);
  btnCancel.SetEnabled(false);
  btnNext.SetText(Text(txInstall));
  if (onSetupStarted) onSetupStarted();
}

void TFormMain::SetupStep(int step) { pbProgress.SetPosition(step); }

void TFormMain::SetupDone() {
  FPageState = 4;
  // The window may close again once this handler has run, whatever the settings do.
  FSetupRunning = false;
  StoreSettings();
  pbProgress.SetVisible(false);
  ShowPage(pageFinish);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(false);
  cbAutorun.SetEnabled(true);
  cbAutorun.SetChecked(true);
  btnCancel.SetEnabled(false);
  btnNext.SetText(Text(txFinish));
  btnNext.SetEnabled(true);
  FOutcome = ocInstalled;
  WriteUninstallEntry(WideToAnsi(FProgramFolder));  // a failure is logged; the files are in place
  LogLine("Installation done");
  if (onSetupEnded) onSetupEnded(true);
}

void TFormMain::StoreSettings() {
  TGlobalConfig& config = *GlobalConfig;
  // A list without selection gives -1, which as a byte is 255.
  auto item = [](const TComboBox& combo) { return static_cast<std::uint8_t>(combo.ItemIndex()); };
  config.SetRecordPath(FRecordFolder);
  config.SetOffRecordPath(FOfflineRecordFolder);
  config.SetCompressFormat(static_cast<std::uint8_t>(cbCompressFormat.ItemIndex() + 1));
  config.SetConvertAudioFormat(cbOptions2Convert.Checked());
  config.SetRemoveWav(cbOptions2RemoveWav.Checked());
  config.SetSeparateChannel(cbOptions2SeparateChannel.Checked());
  config.SetAppPath(WideToAnsi(FProgramFolder));
  config.SetMp3SampleRate(0);
  config.SetOggSampleRate(0);
  config.SetWmaSampleRate(0);
  config.SetFlacSampleRate(0);
  config.SetOggCompress(item(cbOggQuality));
  config.SetFlacCompress(item(cbFlacQuality));
  config.SetWmaCompress(item(cbWmaQuality));
  config.SetMp3BitRate(item(cbMp3Birate));
}

void TFormMain::SetupFailed() {
  FPageState = 4;
  FSetupRunning = false;
  pbProgress.SetVisible(false);
  ShowPage(pageFinish);
  btnPrev.SetEnabled(false);
  btnNext.SetEnabled(false);
  cbAutorun.SetEnabled(false);
  cbAutorun.SetChecked(false);
  lbFinishTitle.SetText(Text(txInstallationFailed));
  btnCancel.SetEnabled(false);
  btnNext.SetText(Text(txFinish));
  btnNext.SetEnabled(true);
  FOutcome = ocFailed;
  LogLine("Installation failed");
  if (onSetupEnded) onSetupEnded(false);
}

void TFormMain::FinishActions() {
  const std::string recorder = GetRecorderExePath();
  if (cbAutorun.Checked() && !FEnvironment.IsVistaOrLater()) TUtils::ShellOpen(recorder);
  if (cbCreateDesktopShortcut.Checked()) TUtils::CreateDesktopShortcut(recorder);
  if (cbCreateQuickLanchShortcut.Checked()) TUtils::CreateQuickLaunchShortcut(recorder);
  Close();
}
