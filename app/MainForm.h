#pragma once
// The setup wizard's window: welcome, folder options, audio format, progress and finish.

#include "controls/Form.h"
#include "TextIds.h"
#include "WizardEnvironment.h"

#include <cstdint>
#include <functional>
#include <string>

class TFormMain : public TForm {
public:
  explicit TFormMain(TWizardEnvironment& environment);
  ~TFormMain() override;

  // Creates the window and its controls and runs TntFormCreate; the window stays hidden.
  bool Create();
  // Shows the window, its pictures decoded the first time.
  void Show();

  // Page container and the frame.
  TPageControl PageControl1;
  TTabSheet tbWelcome, tbOptions, tbOptions2, tbProgress, tbFinish;
  TPanel Panel1{pbLoweredLine};
  TButton btnPrev, btnNext, btnCancel;

  // Welcome page.
  TJpegImage Image1;
  TLabel lbWelcomeTitle, lbWelcomeDetail;

  // Folder options page.
  TLabel lbOptions1Title, lbOptions1Detail;
  TJpegImage Image3;
  TPanel TntPanel4{pbTiled, COLOR_SCROLLBAR};
  TLabel lbOptions1ProgamFolder, lbOptions1RecordFolder, lbOptions1OfflineRecordFolder;
  TEdit edtOptions1ProgramFolder, edtOptions1RecordFolder, edtOptions1OfflineRecordFolder;
  TButton btnBrowserFolder, btnBrowserRecordFolder, btnBrowserOfflineRecordFolder;
  TLabel lbWin7Error;

  // Audio format page.
  TLabel lbOptions2Title;
  TPanel TntPanel5{pbTiled, COLOR_SCROLLBAR};
  TCheckBox cbOptions2Convert, cbOptions2SeparateChannel, cbOptions2RemoveWav;
  TComboBox cbCompressFormat;
  TPageControl pgAudioFormat;
  TTabSheet tsFormatMp3, tsFormatOgg, tsFormatWma, tsFormatFlac;
  TLabel lbMp3SampleRate, lbMp3Birate, lbMp3Note, lbMp3Tips;
  TComboBox cbMp3SampleRate, cbMp3Birate;
  TLabel lbOggSampleRate, lbOggQuality, lbOggBirate, lbOggTips;
  TComboBox cbOggSampleRate, cbOggQuality;
  TLabel lbWmaSampleRate, lbWmaQuality, lbWmaBirate, lbWmaTips;
  TComboBox cbWmaSampleRate, cbWmaQuality;
  TLabel lbFlacSampleRate, lbFlacQuality, lbFlacBirate, lbFlacTips;
  TComboBox cbFlacSampleRate, cbFlacQuality;

  // Progress page.
  TLabel lbProgressTitle;
  TJpegImage Image4;
  TPanel TntPanel3{pbTiled, COLOR_SCROLLBAR};
  TLabel lbProgressDetails;
  TProgressBar pbProgress;

  // Finish page.
  TJpegImage Image2;
  TLabel lbFinishTitle, lbFinishDetails;
  TCheckBox cbCreateDesktopShortcut, cbCreateQuickLanchShortcut, cbAutorun;

  // Event handlers.
  void TntFormCreate();
  void PageControl1Change();
  void btnPrevClick();
  void btnNextClick();
  void btnCancelClick();
  void btnBrowserFolderClick();
  void btnBrowserRecordFolderClick();
  void btnBrowserOfflineRecordFolderClick();
  void cbCompressFormatChange();
  void cbOptions2ConvertClick();

  void UpdateButtons();
  void ApplyLanguageTexts();
  void InitOptionPages();
  void BrowseFolderInto(TEdit& edit);
  // The same for a record folder, which must differ from the other one: else it keeps its text.
  void BrowseRecordFolderInto(TEdit& edit);
  // The folder validation of Next on the folder page; shows its own error box.
  bool ValidateFolders();
  void StartSetupThread();
  std::string GetRecorderExePath() const;

  std::uint8_t PageState() const { return FPageState; }
  // True from the worker's start until its final message has been handled.
  bool SetupRunning() const { return FSetupRunning; }

  // The command line's choices, before the first page shows: the program folder (empty:
  // the default) and the finish page's two boxes.
  void PresetOptions(const std::wstring& programFolder, bool desktopLink, bool quickLaunchLink);
  // Raised when the worker has started, and when its final message has been handled.
  std::function<void()> onSetupStarted;
  std::function<void(bool succeeded)> onSetupEnded;
  // The program's exit code for how the wizard ended (see ExitCodes.h).
  int ExitCode() const;
  // True once Install has started the worker (or found that it could not).
  bool InstallationStarted() const { return FInstallationStarted; }

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool CloseQuery() override;
  int ShowMessageBox(const std::wstring& text, UINT type) override;

private:
  void CreateLayout();
  void LoadPictures();
  void PrepareControls();
  void FillAudioOptions();
  void StartInstallation();
  void FinishActions();
  void ShowPage(int index) { PageControl1.SetActivePageIndex(index); }
  std::wstring Text(TTextId id) const;
  // The text with the product's name in every "%s".
  std::wstring FormattedText(TTextId id) const;
  int ShowMessage(TTextId textId, UINT type);

  void SetupStarted();
  void SetupStep(int step);
  void SetupDone();
  void SetupFailed();
  void StoreSettings();

  TWizardEnvironment& FEnvironment;
  std::uint8_t FPageState = 0;
  std::wstring FProgramFolder;
  std::wstring FRecordFolder;
  std::wstring FOfflineRecordFolder;
  bool FSetupRunning = false;
  enum TOutcome { ocNotInstalled, ocInstalled, ocFailed } FOutcome = ocNotInstalled;
  bool FInstallationStarted = false;
};
