// Fault cases around folders, driven through the real REzezuSetup.exe: program folders the
// setup cannot use, typed on the folder page; "Shell Folders" values and the Quick Launch
// folder missing when the links are made; and the title-bar close box pressed while the
// worker installs. Each case runs in a Wine prefix of its own (see faults_folders_e2e.cmake).

#include "EndToEnd.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

using namespace std::chrono_literals;

namespace {

const wchar_t ShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t LinkName[] = L"\\Quorvel Palvo Recorder.lnk";
const wchar_t QuickLaunch[] = L"\\Microsoft\\Internet Explorer\\Quick Launch";
const char KeptText[] = "kept by the locked folder\n";  // what the lock fixture writes into keep.txt
constexpr LRESULT StepCount = 13;  // the worker's last step

// The folder that a Linux-side fixture made immutable (chattr +i) with keep.txt in it,
// as a path on Wine's Z: drive; empty when the run has none.
std::wstring LockedFolder() {
  const char* locked = std::getenv("RZ_LOCKED_FOLDER");
  if (!locked) return {};
  std::wstring folder = L"Z:";
  for (const char* c = locked; *c; ++c) folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return folder;
}

HWND ControlOfClass(HWND window, const wchar_t* className) {
  for (const auto& child : WindowDriver::Children(window))
    if (child.className == className) return child.handle;
  return nullptr;
}

class FolderFaults : public EndToEnd {};

// --- the program folder typed on the folder page ---

struct ProgramFolderCase {
  const char* name;
  std::wstring typed;    // appended to the locked folder when `inLockedFolder`
  bool inLockedFolder;
  bool rejected;         // text 49 on Next; otherwise the installation runs and fails
  const wchar_t* neverCreated;  // a folder that must not appear, besides the typed one
};

void PrintTo(const ProgramFolderCase& c, std::ostream* out) { *out << c.name; }

const ProgramFolderCase ProgramFolderCases[] = {
    {"Empty", L"", false, true, nullptr},
    {"ParentMissing", L"C:\\NoSuchParent\\Quorvel Palvo Recorder", false, true, L"C:\\NoSuchParent"},
    // Under code page 1252 the ANSI form of this name is "C:\??", which no folder can carry.
    {"OutsideCodePage", L"C:\\\x5F55\x97F3", false, true, nullptr},
    {"InsideLockedFolder", L"\\Quorvel Palvo Recorder", true, true, nullptr},
    // The program folder exists, so the page lets it pass (only the record folders are
    // probed); no payload file can be written, and the installation ends as failed.
    {"LockedFolder", L"", true, false, nullptr},
};

class ProgramFolderFaults : public EndToEnd, public ::testing::WithParamInterface<ProgramFolderCase> {};

TEST_P(ProgramFolderFaults, KeepsWhatIsThere) {
  const ProgramFolderCase& c = GetParam();
  const std::wstring locked = LockedFolder();
  if (c.inLockedFolder) {
    ASSERT_FALSE(locked.empty()) << "the run needs RZ_LOCKED_FOLDER";
  }
  const std::wstring folder = c.inLockedFolder ? locked + c.typed : c.typed;
  if (!c.inLockedFolder && !folder.empty()) {
    ASSERT_FALSE(Exists(folder)) << "a fresh prefix has no such folder";
  }

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnFolderPage());
  auto edits = wizard.Edits();
  ASSERT_EQ(edits.size(), 3u);
  WindowDriver::SetText(edits[0].handle, folder);
  std::vector<std::wstring> entries;
  for (const auto& edit : edits) entries.push_back(WindowDriver::Text(edit.handle));
  ASSERT_EQ(entries[0], folder);
  wizard.Press(txNext);

  if (c.rejected) {
    EXPECT_EQ(wizard.Answer(IDOK), wizard.texts.Text(txInvalidPath));
    EXPECT_TRUE(wizard.ShowsText(txFolderTitle)) << "the folder page stays";
    for (size_t i = 0; i < edits.size(); ++i)
      EXPECT_EQ(WindowDriver::Text(edits[i].handle), entries[i]) << "the entries stay as they were";
    EXPECT_FALSE(wizard.ShowsText(txAudioTitle));
    if (!folder.empty()) {
      EXPECT_FALSE(Exists(folder)) << "no folder was created";
    }
    if (c.neverCreated) {
      EXPECT_FALSE(Exists(c.neverCreated));
    }
    wizard.Press(txExit);
  } else {
    ASSERT_TRUE(wizard.WaitForPage(txAudioTitle)) << "an existing program folder passes the page; " << wizard.Showing();
    wizard.Press(txInstall);
    ASSERT_TRUE(wizard.WaitForPage(txInstallationFailed)) << "the failure title on the finish page";
    EXPECT_EQ(wizard.driver.FindMessageBox(), nullptr);
    wizard.Press(txFinish);
    for (const wchar_t* file : PayloadFiles)
      EXPECT_FALSE(Exists(folder + L"\\" + file)) << Narrow(file);
  }
  // 1602: left before installing; 1603: the installation failed.
  EXPECT_EQ(wizard.driver.WaitForExit(30s), c.rejected ? 1602 : 1603);

  if (c.inLockedFolder) {
    EXPECT_EQ(ReadFile(locked + L"\\keep.txt"), KeptText) << "the folder's file is untouched";
  }
  EXPECT_EQ(SettingText(L"apppath"), L"<missing>") << "no choice was stored";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFolderFaults, ::testing::ValuesIn(ProgramFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- "Shell Folders" values and the Quick Launch folder ---

struct ShellFolderCase {
  const char* name;
  const wchar_t* removedValue;  // the "Shell Folders" value deleted before Install
  bool quickLaunchFolder;       // whether the Quick Launch folder exists
  bool groupMade, desktopLinkMade, quickLaunchLinkMade;
  bool programsLocked = false;  // the "Programs" value names a folder in which nothing can be made
};

void PrintTo(const ShellFolderCase& c, std::ostream* out) { *out << c.name; }

const ShellFolderCase ShellFolderCases[] = {
    {"ProgramsMissing", L"Programs", true, false, true, true},
    {"DesktopMissing", L"Desktop", true, true, false, true},
    {"AppDataMissing", L"AppData", true, true, true, false},
    {"QuickLaunchFolderMissing", nullptr, false, true, true, false},
    {"QuickLaunchFolderPresent", nullptr, true, true, true, true},
    // A program group that cannot be made leaves its links out; the installation goes on.
    {"ProgramGroupCannotBeMade", nullptr, true, false, true, true, true},
};

class ShellFolderFaults : public EndToEnd, public ::testing::WithParamInterface<ShellFolderCase> {};

// A link at the right place or nowhere: with an empty folder, nothing may land in the
// root of the current drive either.
void ExpectNoStrayLinks() {
  for (const wchar_t* stray : {L"\\Quorvel Palvo Recorder", L"\\Quorvel Palvo Recorder.lnk",
                               L"\\Microsoft\\Internet Explorer\\Quick Launch\\Quorvel Palvo Recorder.lnk"})
    EXPECT_FALSE(Exists(stray)) << Narrow(stray);
}

void ExpectFinishLink(const std::wstring& path, bool made) {
  LinkInfo link = ReadLink(path);
  EXPECT_EQ(link.exists, made) << Narrow(path);
  if (!made || !link.exists) return;
  wchar_t programFiles[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
  EXPECT_EQ(link.target, Narrow(std::wstring(programFiles) + L"\\Quorvel Palvo Recorder\\PalvoRecorder.exe"));
  EXPECT_EQ(link.description, "Record Palvo Call and do more ");
}

TEST_P(ShellFolderFaults, InstallsWithoutThatLink) {
  const ShellFolderCase& c = GetParam();
  const std::wstring programs = ShellFolder(L"Programs");
  const std::wstring desktop = ShellFolder(L"Desktop");
  const std::wstring quickLaunch = ShellFolder(L"AppData") + QuickLaunch;
  ASSERT_FALSE(programs.empty() || desktop.empty() || quickLaunch == QuickLaunch);
  ASSERT_FALSE(Exists(quickLaunch)) << "a fresh prefix has no Quick Launch folder";
  if (c.quickLaunchFolder) {
    ASSERT_EQ(SHCreateDirectoryExW(nullptr, quickLaunch.c_str(), nullptr), ERROR_SUCCESS);
  }

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  // Wine writes some of the values again while the first window of a session comes up
  // (the Desktop one, at least), so the value goes only now, before the worker and the
  // finish page read it.
  if (c.removedValue) {
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, ShellFoldersKey, c.removedValue), ERROR_SUCCESS);
  }
  const std::wstring locked = LockedFolder();
  if (c.programsLocked) {
    ASSERT_FALSE(locked.empty()) << "the run needs RZ_LOCKED_FOLDER";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, ShellFoldersKey, L"Programs", REG_SZ, locked.c_str(),
                              static_cast<DWORD>((locked.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true)) << "the installation succeeds";
  EXPECT_FALSE(wizard.ShowsText(txInstallationFailed));
  if (c.removedValue) {
    ASSERT_TRUE(ShellFolder(c.removedValue).empty()) << "the value is still missing";
  }
  HWND quickLaunchBox = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txCreateQuickLaunchShortcut));
  ASSERT_NE(quickLaunchBox, nullptr);
  EXPECT_EQ(SendMessageW(quickLaunchBox, BM_GETCHECK, 0, 0), BST_CHECKED) << "the Quick Launch box is ticked";
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0) << "Finish closes the window; no box reports anything";

  ExpectInstalledFiles();
  ExpectComServerRegistered();
  if (c.groupMade) {
    ExpectProgramGroup();
  } else {
    EXPECT_FALSE(Exists(programs + L"\\" + Product)) << "no program group";
  }
  if (c.programsLocked) {
    EXPECT_FALSE(Exists(locked + L"\\" + Product)) << "no program group in the folder that keeps it out";
    EXPECT_EQ(ReadFile(locked + L"\\keep.txt"), KeptText);
  }
  ExpectFinishLink(desktop + LinkName, c.desktopLinkMade);
  ExpectFinishLink(quickLaunch + LinkName, c.quickLaunchLinkMade);
  EXPECT_EQ(Exists(quickLaunch), c.quickLaunchFolder) << "the Quick Launch folder is never made";
  ExpectNoStrayLinks();
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder()) << "the choices were stored";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellFolderFaults, ::testing::ValuesIn(ShellFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the close box during the installation ---

// Holds the setup's worker while the progress page shows, preferably after it has reported
// a step and before its last one, so that a close lands in the middle of the installation.
// Returns the held threads (empty when the installation passed before it could be held).
std::vector<HANDLE> HoldInstallation(Wizard& wizard, HWND progressBar, LRESULT& position) {
  const DWORD windowThread = GetWindowThreadProcessId(wizard.window, nullptr);
  std::vector<HANDLE> held;
  if (!WindowDriver::WaitUntil([&] { return IsWindowVisible(progressBar) != FALSE; }, 20s, 1ms)) return held;
  for (int attempt = 0; attempt < 2000; ++attempt) {
    held = wizard.driver.SuspendAllThreadsBut(windowThread);
    position = SendMessageW(progressBar, PBM_GETPOS, 0, 0);
    const bool progressShows = IsWindowVisible(progressBar) != FALSE;
    if (!progressShows) {
      WindowDriver::Resume(held);
      return held;
    }
    if (position >= 1 && position < StepCount) return held;
    WindowDriver::Resume(held);
    Sleep(1);
  }
  held = wizard.driver.SuspendAllThreadsBut(windowThread);
  position = SendMessageW(progressBar, PBM_GETPOS, 0, 0);
  return held;
}

TEST_F(FolderFaults, CloseBoxWaitsForInstallation) {
  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  HWND progressBar = ControlOfClass(wizard.window, L"msctls_progress32");
  ASSERT_NE(progressBar, nullptr);
  wizard.Press(txInstall);

  LRESULT position = -1;
  auto held = HoldInstallation(wizard, progressBar, position);
  ASSERT_FALSE(held.empty()) << "the installation passed before it could be held";
  std::printf("held at step %d\n", static_cast<int>(position));
  const bool midway = IsWindowVisible(progressBar) && wizard.ShowsFormatted(txProgressTitle);

  // The close box sends SC_CLOSE, which becomes WM_CLOSE; both are refused while the worker runs.
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(wizard.window, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, 10000, &result));
  EXPECT_TRUE(IsWindow(wizard.window)) << "SC_CLOSE closed the window mid-installation";
  EXPECT_TRUE(SendMessageTimeoutW(wizard.window, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &result));
  EXPECT_TRUE(IsWindow(wizard.window)) << "WM_CLOSE closed the window mid-installation";
  EXPECT_TRUE(wizard.driver.Running());
  WindowDriver::Resume(held);
  ASSERT_TRUE(midway) << "the close did not land while the progress page showed";

  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true)) << "the installation runs to its end";
  EXPECT_FALSE(wizard.ShowsText(txInstallationFailed));
  EXPECT_TRUE(IsWindow(wizard.window)) << "the window stays until the user leaves";
  ExpectInstalledFiles();
  ExpectProgramGroup();
  ExpectComServerRegistered();

  // Now the close box closes the window, like Exit: the finish actions do not run.
  SendMessageTimeoutW(wizard.window, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, 10000, &result);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder()) << "the choices were stored on success";
  EXPECT_FALSE(Exists(ShellFolder(L"Desktop") + LinkName));
}

}  // namespace
