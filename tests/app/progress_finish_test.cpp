// The progress and finish pages: the worker's messages, the settings stored on success,
// the failure page, the recorder-running check, closing during the run, the finish
// actions, and whole installations with the real worker and payload.
#include "WizardTestSupport.h"
#include "HiddenRegistry.h"

#include "AnsiText.h"
#include "FileNames.h"
#include "SetupThread.h"
#include "ShellLinks.h"
#include "TUtils.h"

#include <shlobj.h>

#include <functional>

namespace {

std::string DesktopLink() {
  char desktop[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
  return JoinPath(desktop, "Quorvel Palvo Recorder.lnk");
}

bool FileThere(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int CountSettingsValues() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\microsoft\\rezezu", 0, KEY_READ, &key)) return -1;
  DWORD count = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return static_cast<int>(count);
}

class ProgressTest : public WizardTest {
protected:
  void Send(UINT message, WPARAM wParam = 0) { SendMessageW(form->Handle(), message, wParam, 0); }
  // Next on the audio page with the real worker, until its final message is handled.
  void Install() {
    form->btnNext.Click();
    ASSERT_TRUE(PumpUntil([&] { return form->PageState() == 4; }));
  }
  void ExpectFinishPage() {
    EXPECT_EQ(form->PageState(), 4);
    EXPECT_EQ(VisiblePage(), 4);
    EXPECT_FALSE(form->pbProgress.Visible());
    EXPECT_FALSE(form->btnPrev.Enabled());
    EXPECT_FALSE(form->btnCancel.Enabled());
    EXPECT_TRUE(form->btnNext.Enabled());
    EXPECT_EQ(form->btnNext.Text(), L"Finish");
    EXPECT_FALSE(form->SetupRunning());
  }
};

TEST_F(ProgressTest, WorkerMessagesDriveTheProgressPage) {
  GoToAudioPage();
  Send(WM_SETUP_STARTED);
  Send(WM_SETUP_STARTED);  // the second one, from the run, changes nothing
  EXPECT_EQ(form->PageState(), 3);
  EXPECT_EQ(VisiblePage(), 3);
  EXPECT_TRUE(form->pbProgress.Visible());
  EXPECT_FALSE(form->btnPrev.Enabled());
  EXPECT_FALSE(form->btnNext.Enabled());
  EXPECT_FALSE(form->btnCancel.Enabled());
  EXPECT_EQ(form->btnNext.Text(), L"Install");
  EXPECT_EQ(form->pbProgress.Min(), 0);
  EXPECT_EQ(form->pbProgress.Max(), 13);
  for (int step = 1; step <= 13; ++step) {
    Send(WM_SETUP_STEP, step);
    EXPECT_EQ(form->pbProgress.Position(), step);
  }
}

TEST_F(ProgressTest, SuccessStoresOnlyWhatChanged) {
  Open();  // a first run: the settings key is new
  GoToAudioPage();
  form->cbMp3Birate.Choose(9);
  form->cbOptions2SeparateChannel.Click();
  // Remove what the first run wrote, so that any later write shows.
  for (const wchar_t* name : {L"convertaudioformat", L"removewav"}) SettingsKey::DeleteValue(name);
  Install();
  EXPECT_EQ(SettingsKey::ReadText(L"apppath"), AnsiToWide(scratch + "\\program"));
  EXPECT_EQ(SettingsKey::ReadText(L"offrecordpath"), AnsiToWide(scratch + "\\offline"));
  EXPECT_EQ(SettingsKey::ReadText(L"recordpath"), AnsiToWide(scratch + "\\record"));
  EXPECT_EQ(SettingsKey::ReadInt(L"mp3bitrate"), 9u);
  EXPECT_EQ(SettingsKey::ReadInt(L"separate_channel"), 1u);
  // Settings whose choice equals what the settings object holds are not written.
  for (const wchar_t* name : {L"convertaudioformat", L"removewav", L"compressformat", L"oggcompress",
                              L"wmacompress", L"flacCompress", L"mp3samplerate", L"flacsamplerate"})
    EXPECT_FALSE(SettingsKey::Exists(name)) << WideToAnsi(name);
}

TEST_F(ProgressTest, SuccessWritesChangedValuesAndTheFinishPage) {
  SettingsKey::WriteInt(L"oggcompress", 10);   // no item: 255 is stored
  SettingsKey::WriteInt(L"mp3bitrate", 12);    // shown as item 6
  SettingsKey::WriteInt(L"compressformat", 0); // no item: 0 is stored
  SettingsKey::WriteInt(L"convertaudioformat", 1);
  SettingsKey::WriteInt(L"removewav", 0);
  // Sample rates stored by the recorder: the wizard has only 16000 Hz, item 0.
  const struct {
    const wchar_t* name;
    DWORD stored;
  } sampleRates[] = {{L"mp3samplerate", 1}, {L"oggsamplerate", 2}, {L"wmasamplerate", 3},
                     {L"flacsamplerate", 255}};
  for (const auto& rate : sampleRates) SettingsKey::WriteInt(rate.name, rate.stored);
  GoToAudioPage();
  form->cbOptions2Convert.Click();  // off: Remove-WAV shows checked
  Install();
  ExpectFinishPage();
  EXPECT_TRUE(form->cbAutorun.Enabled());
  EXPECT_TRUE(form->cbAutorun.Checked());
  EXPECT_EQ(form->lbFinishTitle.Text(), L"Completing the Quorvel Palvo Recorder Setup Wizard");
  EXPECT_EQ(SettingsKey::ReadInt(L"oggcompress"), 255u);
  EXPECT_EQ(SettingsKey::ReadInt(L"mp3bitrate"), 6u);
  EXPECT_EQ(SettingsKey::ReadInt(L"compressformat"), 0u);
  EXPECT_EQ(SettingsKey::ReadInt(L"convertaudioformat"), 0u);
  EXPECT_EQ(SettingsKey::ReadInt(L"removewav"), 1u);
  for (const auto& rate : sampleRates) EXPECT_EQ(SettingsKey::ReadInt(rate.name), 0u) << WideToAnsi(rate.name);
}

TEST_F(ProgressTest, FailureShowsTheErrorAndStoresNothing) {
  GoToAudioPage();
  Send(WM_SETUP_STARTED);
  Send(WM_SETUP_STEP, 12);
  SettingsKey::Remove();
  SettingsKey::WriteInt(L"placeholder", 0);
  Send(WM_SETUP_FAILED, 1);
  ExpectFinishPage();
  EXPECT_FALSE(form->cbAutorun.Enabled());
  EXPECT_FALSE(form->cbAutorun.Checked());
  EXPECT_EQ(form->lbFinishTitle.Text(), L"Installation process error, please reinstall the application");
  EXPECT_EQ(CountSettingsValues(), 1);
}

TEST_F(ProgressTest, WindowStaysOpenUntilTheWorkersLastMessage) {
  GoToAudioPage();
  Send(WM_SETUP_STARTED);
  form->Close();
  SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the title-bar close box
  ASSERT_TRUE(IsWindow(env.owner));
  Send(WM_SETUP_FAILED, 1);
  form->Close();
  EXPECT_FALSE(IsWindow(env.owner));
}

TEST_F(ProgressTest, RunningRecorderIsWaitedForOrGivenUpOn) {
  HANDLE recorder = CreateMutexA(nullptr, FALSE, "R.PalvoMutex");
  ASSERT_TRUE(recorder);
  GoToAudioPage();
  env.Answer(IDRETRY);
  env.Answer(IDCANCEL);
  form->btnNext.Click();
  ASSERT_EQ(env.boxes.size(), 2u);
  EXPECT_EQ(env.boxes[0].text, L"REzezu Recorder is running,Please close it and try again!");
  EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONINFORMATION));
  EXPECT_EQ(form->PageState(), 2);
  EXPECT_EQ(VisiblePage(), 2);
  EXPECT_TRUE(form->btnNext.Enabled());
  EXPECT_FALSE(form->SetupRunning());

  // The recorder ends while the box shows: Retry then installs.
  env.Answer(IDRETRY, [&] { CloseHandle(recorder); });
  form->btnNext.Click();
  EXPECT_EQ(env.boxes.size(), 3u);
  EXPECT_EQ(form->PageState(), 3) << "the progress page shows before Next returns";
  ASSERT_TRUE(PumpUntil([&] { return form->PageState() == 4; }));
}

TEST_F(ProgressTest, WholeInstallationWithTheRealWorker) {
  GoToAudioPage();
  int lastStep = 0;
  form->btnNext.Click();
  EXPECT_EQ(VisiblePage(), 3);
  EXPECT_FALSE(form->btnNext.Enabled());
  ASSERT_TRUE(PumpUntil([&] {
    lastStep = std::max(lastStep, form->pbProgress.Position());
    return form->PageState() == 4;
  }));
  ExpectFinishPage();
  EXPECT_EQ(form->lbFinishTitle.Text(), L"Completing the Quorvel Palvo Recorder Setup Wizard");
  EXPECT_EQ(lastStep, 13);
  const std::string program = scratch + "\\program";
  for (const char* file : {"PalvoRecorder.exe", "uninstall.exe", "accpal.dll", "Repair.exe", "vorbisfile.dll"})
    EXPECT_TRUE(FileThere(JoinPath(program, file))) << file;
  EXPECT_EQ(SettingsKey::ReadText(L"apppath"), AnsiToWide(program));
  EXPECT_EQ(form->GetRecorderExePath(), program + "\\PalvoRecorder.exe");

  // Finish on Windows 6 and later: no recorder start, the ticked shortcuts, window closed.
  env.SetVistaOrLater(true);
  DeleteFileA(DesktopLink().c_str());
  form->btnNext.Click();
  EXPECT_FALSE(IsWindow(env.owner));
  EXPECT_TRUE(FileThere(DesktopLink()));
}

// The folder checks made a program folder for a first choice; the user went back and chose an
// existing empty one. A failed installation there undoes what it made and leaves that folder,
// which it did not make.
TEST_F(ProgressTest, AFailedInstallationKeepsAnExistingFolderChosenAfterAMadeOne) {
  const std::string made = JoinPath(scratch, "made"), existing = JoinPath(scratch, "existing");
  CreateDirectoryA(existing.c_str(), nullptr);
  GoToFolders(made, JoinPath(scratch, "record"), JoinPath(scratch, "offline"));
  form->btnNext.Click();
  ASSERT_EQ(form->PageState(), 2);
  ASSERT_TRUE(FolderExists(made));
  form->btnPrev.Click();
  form->edtOptions1ProgramFolder.SetText(AnsiToWide(existing));
  form->btnNext.Click();
  ASSERT_EQ(form->PageState(), 2);
  TShellLinkClassHidden hidden;  // the program group cannot be made: the installation fails
  ASSERT_TRUE(hidden.Hidden());
  Install();
  EXPECT_EQ(form->lbFinishTitle.Text(), L"Installation process error, please reinstall the application");
  EXPECT_TRUE(FolderExists(existing));
  EXPECT_FALSE(FileThere(JoinPath(existing, "PalvoRecorder.exe")));
}

// Finish when the shell's link object cannot be created: the shortcut raises, the error is
// shown and the window stays on the finish page, whether Finish is clicked or pressed with
// Enter from the keyboard (where the focus starts).
TEST_F(ProgressTest, FinishWithoutTheLinkObjectReportsTheErrorByClickOrEnter) {
  env.SetVistaOrLater(true);  // Finish starts no recorder
  GoToAudioPage();
  Install();
  TShellLinkClassHidden hidden;
  ASSERT_TRUE(hidden.Hidden());
  DeleteFileA(DesktopLink().c_str());
  const std::function<void()> ways[] = {
      [&] { SendMessageW(form->btnNext.Handle(), BM_CLICK, 0, 0); },
      [&] {
        form->Show();
        SetForegroundWindow(form->Handle());
        form->FocusControl(&form->btnNext);
        const MSG enter{form->btnNext.Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        EXPECT_TRUE(form->HandleDialogKey(enter));
      },
  };
  for (const auto& press : ways) {
    env.boxes.clear();
    env.Answer(IDOK);
    press();
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, L"Cannot create the shell link object");
    EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    ASSERT_TRUE(IsWindow(env.owner)) << "the window stays";
    EXPECT_EQ(form->PageState(), 4);
    EXPECT_TRUE(form->btnNext.Enabled()) << "Finish can be pressed again";
  }
  EXPECT_FALSE(FileThere(DesktopLink()));
}

// After a failure the installation was undone: Finish starts nothing and makes no shortcut to a
// recorder that is not there, whatever the boxes say.
TEST_F(ProgressTest, FinishAfterFailureMakesNoShortcut) {
  GoToAudioPage();
  Send(WM_SETUP_STARTED);
  Send(WM_SETUP_FAILED, 1);
  ASSERT_TRUE(form->cbCreateDesktopShortcut.Checked());
  ASSERT_TRUE(form->cbCreateQuickLanchShortcut.Checked());
  DeleteFileA(DesktopLink().c_str());
  form->btnNext.Click();
  EXPECT_FALSE(IsWindow(env.owner));
  EXPECT_FALSE(FileThere(DesktopLink()));
  EXPECT_TRUE(env.boxes.empty());
}

}  // namespace
