#pragma once
// The setup wizard's window: welcome, folder options, audio format, progress and finish. It is
// the view of an installation session (SetupSession.h): it turns its controls into choices,
// shows the session's page and asks the session's questions in message boxes.

#include "Choices.h"
#include "SetupSession.h"
#include "TextIds.h"
#include "WizardDialogs.h"
#include "controls/Form.h"

#include <cstdint>
#include <functional>
#include <string>

class TFormMain : public TForm, private TSetupQuestions {
public:
  // `user` is the user whose part the installation is; it must outlive the window.
  TFormMain(TWizardDialogs& dialogs, const TWindowsVersion& windows, const TUserAccount& user,
            TInstallScope scope = isUser);
  ~TFormMain() override;

  // Creates the window and its controls and runs TntFormCreate; the window stays hidden.
  bool Create();
  // The same for the wizard: the window shows as soon as the welcome page is made, and the
  // other pages are made while it shows (no input is handled before they are).
  bool CreateShowingWelcome();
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
  // Never shown: names the format list for screen readers, as the check box before it reads.
  TLabel lbCompressFormat;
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
  // The folder validation of Next on the folder page (the session's); shows its own error box.
  bool ValidateFolders();
  void StartSetupThread();
  std::string GetRecorderExePath() const { return FSession.RecorderExePath(); }

  // The wizard's logical page (Next and Previous act on it): the session's.
  TWizardPage PageState() const { return FSession.Page(); }
  // True from the worker's start until its final message has been handled.
  bool SetupRunning() const { return FSession.InstallationRunning(); }
  const TSetupSession& Session() const { return FSession; }

  // The command line's choices, before the first page shows: the program folder (empty:
  // the default) and the finish page's two boxes.
  void PresetOptions(const std::wstring& programFolder, bool desktopLink, bool quickLaunchLink);
  // The installation without questions (/SILENT): the folder checks and the recorder check
  // with their unattended answers, then the progress page until the end, when the window
  // closes by itself after the finish actions. False, with the exit code, when it ends
  // before the worker starts.
  bool InstallUnattended(int& exitCode);
  // The program's exit code for how the wizard ended (see ExitCodes.h).
  int ExitCode() const { return FSession.ExitCode(); }

  // What the controls hold, as choices.
  TFolderChoices FolderChoices() const;
  TAudioChoices AudioChoices() const;
  TFinishChoices FinishChoices() const;

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool CloseQuery() override;
  int ShowMessageBox(const std::wstring& text, UINT type) override;

private:
  int Ask(const TQuestion& question) override;
  bool CreateWelcomePage();
  bool CreateLaterPages();
  void CreateWelcomeLayout();
  void CreateLaterLayout();
  void ApplyWelcomeTexts();
  void LoadPictures();
  void PrepareControls();
  void ShowAudioChoices(const TAudioChoices& audio);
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
  void ShowFailure();

  TWizardDialogs& FDialogs;
  TSetupSession FSession;
};
