// End-to-end tests: the real REzezuSetup.exe, started in its own Wine prefix and used the
// way a person would, then the installation checked from the outside: files, registry
// values, links and the COM registration.

#include "EndToEnd.h"
#include "PendingOperations.h"

#include <commctrl.h>
#include <objbase.h>

#include <set>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The wizard is driven in English up to its finish page. Every check before Finish reads only what
// that page shows. The run must then end with exit code 0 within 30 seconds.
TEST_F(EndToEnd, InstallsInEnglishOnWindows7) {
  Wizard wizard(L"en");
  InstallThroughWizard(wizard, L"en-");
  EXPECT_TRUE(wizard.ShowsText(txFinishDetail));
  EXPECT_TRUE(wizard.ShowsText(txCreateDesktopShortcut));
  EXPECT_TRUE(wizard.ShowsText(txCreateQuickLaunchShortcut));
  // The Run box label is built from a format text, so it is looked for with ShowsFormatted rather
  // than ShowsText.
  EXPECT_FALSE(wizard.ShowsFormatted(txRunProduct)) << "the Run box is hidden on Windows 7";
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);

  ExpectInstalledFiles();
  ExpectProgramGroup();
  ExpectComServerRegistered();
  BOOL onWow64 = FALSE;
  // The folder is checked only when IsWow64Process succeeds and reports that this test process
  // runs under WoW64. In every other case the program folder is not pinned.
  if (IsWow64Process(GetCurrentProcess(), &onWow64) && onWow64) {
    EXPECT_EQ(ProgramFolder(), L"C:\\Program Files (x86)\\Quorvel Palvo Recorder")
        << "a 32-bit program on 64-bit Windows installs into the 32-bit program folder";
  }

  // LinkInfo holds narrow strings, so the expected target is narrowed before the exact comparison.
  const std::string recorder = Narrow(ProgramFolder()) + "\\PalvoRecorder.exe";
  LinkInfo desktop = ReadLink(ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk");
  EXPECT_TRUE(desktop.exists);
  EXPECT_EQ(desktop.target, recorder);
  // The expected description ends in a blank, and the exact comparison requires the link to keep
  // it.
  EXPECT_EQ(desktop.description, "Record Palvo Call and do more ");
  // A fresh profile has no Quick Launch folder, and the setup does not make one.
  EXPECT_FALSE(FileExists(ShellFolder(L"AppData") +
                          L"\\Microsoft\\Internet Explorer\\Quick Launch\\Quorvel Palvo Recorder.lnk"));
  // This runs right after the exit code was read and does not wait. A recorder started late by
  // Finish could still be missed here.
  EXPECT_FALSE(RecorderProcessExists()) << "Finish starts nothing on Windows 7";

  // First run: what construction writes, then apppath and offrecordpath from the wizard;
  // every other choice equals what was loaded and is not written again.
  std::set<std::wstring> expected = {
      L"recordpath", L"hotkey", L"version", L"autorun", L"autominitray", L"showtraytip",
      L"convertaudioformat", L"checkversion", L"removewav", L"recordmode", L"filenameformat",
      L"enableautoanswer", L"onlineanswertime", L"unonlineanswertime", L"autoanswerrecordlimit",
      L"autoanswermutemic", L"autorunpalvo", L"win_x", L"win_y", L"win_width", L"win_height",
      L"ftpproxysocketindex", L"apppath", L"offrecordpath"};
  // Only the names are collected, and types are dropped. The set comparison then fails on a value
  // that is missing and on one that is extra.
  std::set<std::wstring> names;
  for (const auto& [name, type] : SettingsValues()) names.insert(name);
  EXPECT_EQ(names, expected);
  std::wstring documents = ShellFolder(L"Personal");
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder());
  EXPECT_EQ(SettingText(L"recordpath"), documents + L"\\quorvel_record");
  EXPECT_EQ(SettingText(L"offrecordpath"), documents + L"\\quorvel_offline");
  EXPECT_EQ(SettingText(L"hotkey"), L"l");
  EXPECT_EQ(SettingText(L"filenameformat"), L"N D");
  // SettingNumber yields an unsigned number, which the u suffix matches.
  EXPECT_EQ(SettingNumber(L"ftpproxysocketindex"), 3u);
  EXPECT_EQ(SettingNumber(L"onlineanswertime"), 15u);
}

TEST_F(EndToEnd, SpeaksChineseWithLanguageVariable) {
  Wizard wizard(L"cz");
  // SetEnvironmentVariableW changes only this process's environment. Child processes started later
  // inherit that environment by default.
  SetEnvironmentVariableW(L"U3_ENV_LANGUAGE", L"2052");
  InstallThroughWizard(wizard, L"cz-");
  EXPECT_TRUE(wizard.ShowsFormatted(txFinishDetail));
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
  ExpectInstalledFiles();
  ExpectComServerRegistered();
}

// The recorder runs from the payload folder, so nothing is installed when the wizard starts.
TEST_F(EndToEnd, WaitsForRunningRecorder) {
  WindowDriver recorder;
  ASSERT_TRUE(recorder.Launch(options.payload + L"\\PalvoRecorder.exe"));
  ASSERT_TRUE(WindowDriver::WaitUntil(RecorderRuns, 20s));

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  wizard.Press(txInstall);
  // Answer presses the given button in the open message box and returns that box's text. A second
  // box with the same text after Retry shows the check was made again.
  EXPECT_EQ(wizard.Answer(IDRETRY), wizard.texts.Text(txRecorderRunning));
  EXPECT_EQ(wizard.Answer(IDCANCEL), wizard.texts.Text(txRecorderRunning)) << "Retry asks again while the recorder runs";
  EXPECT_TRUE(wizard.ShowsText(txAudioTitle)) << "Cancel stays on the audio page";
  EXPECT_TRUE(wizard.Enabled(wizard.Button(txInstall)));
  EXPECT_FALSE(FileExists(ProgramFolder() + L"\\accpal.dll")) << "nothing was installed";

  // Install is pressed once more after the recorder ends. This shows the running check happens on
  // each press, not once per run.
  recorder.Terminate();
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true));
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
}

TEST_F(EndToEnd, FailedInstallationStoresNoChoice) {
  // The COM library cannot be written: another process holds the old one without sharing.
  CreateDirectoryW(ProgramFolder().c_str(), nullptr);
  std::wstring library = ProgramFolder() + L"\\accpal.dll";
  // A share mode of 0 with CREATE_ALWAYS leaves an empty accpal.dll that no other open can reach
  // while this handle stays open.
  HANDLE held = CreateFileW(library.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txInstallationFailed));
  EXPECT_TRUE(wizard.Enabled(wizard.Button(txFinish)));
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1603) << "1603: the installation failed";
  // The handle is closed only after the setup has ended, so the file stayed blocked for the whole
  // run.
  CloseHandle(held);

  auto values = SettingsValues();
  // apppath and offrecordpath are the two values a successful first run writes from the wizard.
  // Only their absence is checked here.
  EXPECT_EQ(values.count(L"apppath"), 0u);
  EXPECT_EQ(values.count(L"offrecordpath"), 0u);
  EXPECT_FALSE(FileExists(ProgramFolder() + L"\\PalvoRecorder.exe")) << "the files it wrote went again";
}

}  // namespace

namespace {

// Picks a folder in the shell's folder dialog by clicking through its tree, the way a
// person does (Wine's dialog ignores typed paths): Desktop, the item holding drive C:,
// drive C:, then the folder.
bool PickFolderInDialog(HWND dialog, const std::wstring& folderName) {
  // The loop does not break, so if the dialog had several tree views, the last one found would be
  // used.
  HWND tree = nullptr;
  for (const auto& child : WindowDriver::Children(dialog))
    if (child.className == L"SysTreeView32") tree = child.handle;
  if (!tree) return false;
  // Only the first root item is searched. Then come its children, their children whose label
  // contains "(C:)" (for example "Local Disk (C:)"), and last a folder whose label equals
  // folderName exactly. If any level is missing, the function returns false.
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (HTREEITEM place : WindowDriver::TreeChildren(tree, root)) {
    for (HTREEITEM drive : WindowDriver::TreeChildren(tree, place)) {
      if (WindowDriver::TreeItemText(tree, drive).find(L"(C:)") == std::wstring::npos) continue;
      for (HTREEITEM folder : WindowDriver::TreeChildren(tree, drive)) {
        if (WindowDriver::TreeItemText(tree, folder) != folderName) continue;
        // TVGN_CARET makes the folder the tree's current selection, which is what the dialog's OK
        // button reads.
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(folder));
        return WindowDriver::PressMessageBoxButton(dialog, IDOK);
      }
    }
  }
  return false;
}

TEST_F(EndToEnd, WindowsXpChoosesRecordFolderAndStartsRecorder) {
  HKEY wine;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &wine,
                            nullptr),
            ERROR_SUCCESS);
  const wchar_t version[] = L"winxp64";
  // sizeof version counts the terminating null, which a REG_SZ value needs.
  RegSetValueExW(wine, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
  RegCloseKey(wine);
  // The assert requires the folder to be new, so the dialog must find it as a fresh item under
  // drive C:.
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Recordings", nullptr));

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnFolderPage());
  EXPECT_FALSE(wizard.ShowsText(txWin7RecordFolderTip)) << "below Windows 6 the record folders can be changed";
  auto edits = wizard.Edits();
  // The three edits and the three browse buttons are paired by position. Index 1 is the record
  // folder, as the recordpath check after Finish confirms.
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_TRUE(edits[1].enabled);

  std::vector<WindowInfo> browseButtons;
  for (const auto& button : WindowDriver::VisibleChildren(wizard.window, L"Button"))
    if (button.text == wizard.texts.Text(txBrowseRecordFolder)) browseButtons.push_back(button);
  ASSERT_EQ(browseButtons.size(), 3u);
  WindowDriver::Click(browseButtons[1].handle);
  // The shell folder dialog is found with the same wait used for message boxes.
  HWND dialog = wizard.driver.WaitForMessageBox(20s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(WindowDriver::FindChild(dialog, L"Static", wizard.texts.Text(txSelectPath)), nullptr) << "the dialog's title";
  ASSERT_TRUE(PickFolderInDialog(dialog, L"Recordings"));
  // The edit is filled only after the dialog has closed, so the test waits for the text instead of
  // reading it at once.
  ASSERT_TRUE(WindowDriver::WaitUntil([&] { return WindowDriver::Text(edits[1].handle) == L"C:\\Recordings"; }, 20s));

  wizard.Press(txNext);
  ASSERT_TRUE(wizard.WaitForPage(txAudioTitle));
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true));
  HWND runBox = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Formatted(txRunProduct, Product));
  ASSERT_NE(runBox, nullptr) << "the Run box shows below Windows 6";
  // On this Windows version the Run box starts checked. Finish is pressed without changing it,
  // which is why the recorder must start.
  EXPECT_EQ(SendMessageW(runBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);

  EXPECT_EQ(SettingText(L"recordpath"), L"C:\\Recordings");
  ASSERT_TRUE(WindowDriver::WaitUntil(RecorderRuns, 20s))
      << "Finish starts the installed recorder";
  HWND recorder = nullptr;
  // The recorder is found by its window class, asked to close with WM_CLOSE, and awaited until its
  // window is gone.
  WindowDriver::WaitUntil([&] { return (recorder = FindWindowW(L"PalvoRecorderWindow", nullptr)) != nullptr; }, 10s);
  ASSERT_NE(recorder, nullptr);
  PostMessageW(recorder, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WindowDriver::WaitUntil([] { return FindWindowW(L"PalvoRecorderWindow", nullptr) == nullptr; }, 20s));
}

}  // namespace

namespace {

TEST_F(EndToEnd, UninstallerRemovesWhatTheSetupInstalled) {
  Wizard wizard(L"en");
  // An empty prefix is passed here, where the other install tests pass "en-" or "cz-".
  InstallThroughWizard(wizard, L"");
  wizard.Press(txFinish);
  ASSERT_EQ(wizard.driver.WaitForExit(30s), 0);
  const std::wstring group = ShellFolder(L"Programs") + L"\\" + Product;
  const std::wstring desktopLink = ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk";
  ASSERT_TRUE(Exists(group));
  ASSERT_TRUE(Exists(desktopLink));

  WindowDriver uninstaller;
  // The installed uninstaller is run with /quiet and must exit with 0 within 60 seconds.
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 0);
  // A running program cannot delete itself: uninstall.exe, and then the emptied folder, are
  // left to Windows to delete at its next start.
  for (const wchar_t* name : PayloadFiles)
    EXPECT_EQ(Exists(ProgramFolder() + L"\\" + name), std::wstring(name) == L"uninstall.exe") << Narrow(name);
  // Exactly two pending operations are allowed. An extra entry, such as one for a payload file the
  // uninstaller failed to delete, makes the count differ.
  const std::vector<TPendingOperation> atNextStart = PendingOperationsAtNextStart();
  ASSERT_EQ(atNextStart.size(), 2u) << "the uninstaller and its folder, and nothing else";
  EXPECT_TRUE(DeletedAtNextStart(ProgramFolder() + L"\\uninstall.exe"));
  EXPECT_TRUE(DeletedAtNextStart(ProgramFolder()));
  EXPECT_FALSE(Exists(group));
  EXPECT_FALSE(Exists(desktopLink));
  CLSID clsid;
  // Any result other than S_OK passes, since the ProgID must no longer resolve to a class ID.
  EXPECT_NE(CLSIDFromProgID(L"Palvo.Access", &clsid), S_OK) << "the COM registration is gone";

  // The recordings and the settings stay.
  const std::wstring documents = ShellFolder(L"Personal");
  EXPECT_TRUE(Exists(documents + L"\\quorvel_record"));
  EXPECT_TRUE(Exists(documents + L"\\quorvel_offline"));
  // apppath still holds the folder, so the settings key survived the uninstall.
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder());
}

}  // namespace
