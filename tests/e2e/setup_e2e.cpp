// End-to-end tests: the real REzezuSetup.exe, started in its own Wine prefix and used the
// way a person would, then the installation checked from the outside: files, registry
// values, links and the COM registration.
//
// Usage: setup_e2e.exe [gtest options] --setup EXE --payload DIR --texts DIR [--shots DIR]
//   --payload  folder with the twelve payload files of this build (to compare bytes)
//   --texts    folder with the language text tables (lang_en.txt, lang_cz.txt)
//   --shots    save a screenshot of every page there (BMP files)

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "LanguageTexts.h"
#include "WindowDriver.h"

using namespace std::chrono_literals;

namespace {

const std::wstring kProduct = L"Quorvel Palvo Recorder";
const std::wstring kCaption = L"Install Quorvel Palvo Recorder V4.5.0.0";
const wchar_t kSettingsKey[] = L"Software\\microsoft\\rezezu";

struct Options {
  std::wstring setup, payload, texts, shots;
} options;

std::wstring FromArg(const char* arg) {
  std::string s(arg);
  std::wstring w(s.begin(), s.end());
  // Linux paths from the build become paths on Wine's Z: drive.
  if (!w.empty() && w[0] == L'/') {
    for (auto& c : w)
      if (c == L'/') c = L'\\';
    w = L"Z:" + w;
  }
  return w;
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ShellFolder(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof value;
  RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", name,
               RRF_RT_REG_SZ, nullptr, value, &size);
  return value;
}

// The names and kinds of every value in the recorder's settings key.
std::map<std::wstring, DWORD> SettingsValues() {
  std::map<std::wstring, DWORD> values;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256, type = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    values[name] = type;
  }
  RegCloseKey(key);
  return values;
}

std::wstring SettingText(const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return L"<missing>";
  return value;
}

DWORD SettingNumber(const wchar_t* name) {
  DWORD value = 0xDEADBEEF, size = sizeof value;
  RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

// Whether a recorder holds its instance mutex.
bool RecorderRuns() {
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "R.PalvoMutex");
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

struct LinkInfo {
  bool exists = false;
  std::string target, description, workingFolder;
};

LinkInfo ReadLink(const std::wstring& path) {
  LinkInfo info;
  if (!FileExists(path)) return info;
  info.exists = true;
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return info;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      char buffer[MAX_PATH] = {};
      link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
      info.target = buffer;
      buffer[0] = 0;
      link->GetDescription(buffer, MAX_PATH);
      info.description = buffer;
      buffer[0] = 0;
      link->GetWorkingDirectory(buffer, MAX_PATH);
      info.workingFolder = buffer;
    }
    file->Release();
  }
  link->Release();
  return info;
}

std::string Narrow(const std::wstring& text) {
  int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), length, nullptr, nullptr);
  out.resize(static_cast<size_t>(length) - 1);
  return out;
}

// The wizard as the user sees it.
class Wizard {
public:
  explicit Wizard(const std::wstring& languageCode) {
    EXPECT_TRUE(texts.Load(options.texts + L"\\lang_" + languageCode + L".txt"));
  }

  bool Start(const std::vector<std::wstring>& environment = {}) {
    if (!driver.Launch(options.setup, environment)) return false;
    window = driver.WaitForMainWindow(30s);
    return window != nullptr;
  }

  // Starts the setup and pages with Next to the audio page, as a user keeping the defaults.
  bool StartOnAudioPage() {
    if (!Start()) return false;
    Press(5);
    if (!WaitForPage(9)) return false;
    Press(5);
    return WaitForPage(17);
  }

  HWND Button(int textId) const { return WindowDriver::FindChild(window, L"Button", texts.Text(textId)); }
  bool Shows(const std::wstring& text) const {
    for (const auto& child : WindowDriver::Children(window))
      if (child.visible && child.text == text) return true;
    return false;
  }
  bool ShowsText(int id) const { return Shows(texts.Text(id)); }
  bool ShowsFormatted(int id) const { return Shows(texts.Formatted(id, kProduct)); }
  bool Enabled(HWND control) const { return control && IsWindowEnabled(control); }

  // Clicks a button by its caption's text ID, once it is enabled.
  void Press(int textId) {
    HWND button = nullptr;
    ASSERT_TRUE(WindowDriver::WaitUntil([&] { return Enabled(button = Button(textId)); }, 20s))
        << "no enabled button " << Narrow(texts.Text(textId));
    WindowDriver::Click(button);
  }

  // Waits for a page, named by the text ID of a label that only that page shows.
  bool WaitForPage(int titleId, bool formatted = false) {
    return WindowDriver::WaitUntil([&] { return formatted ? ShowsFormatted(titleId) : ShowsText(titleId); }, 60s);
  }

  std::vector<WindowInfo> Edits() const { return WindowDriver::VisibleChildren(window, L"Edit"); }

  void Screenshot(const std::wstring& name, DWORD settleMilliseconds = 300) {
    if (options.shots.empty()) return;
    Sleep(settleMilliseconds);  // let the page finish painting
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowDriver::SaveScreenshot(window, options.shots + L"\\" + name + L".bmp");
  }

  // Answers the next message box with the given button; returns its text.
  std::wstring Answer(int buttonId) {
    HWND box = driver.WaitForMessageBox(20s);
    if (!box) return L"<no message box>";
    std::wstring text = WindowDriver::MessageBoxText(box);
    EXPECT_EQ(WindowDriver::Text(box), kProduct);
    WindowDriver::PressMessageBoxButton(box, buttonId);
    WindowDriver::WaitUntil([&] { return !IsWindow(box); }, 10s);
    return text;
  }

  LanguageTexts texts;
  WindowDriver driver;
  HWND window = nullptr;
};

class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }

  std::wstring ProgramFolder() const {
    wchar_t programFiles[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
    return std::wstring(programFiles) + L"\\" + kProduct;
  }

  // Walks from the welcome page to the finish page, checking what each page shows.
  void InstallThroughWizard(Wizard& wizard, const std::wstring& prefix) {
    ASSERT_TRUE(wizard.Start());
    EXPECT_EQ(WindowDriver::Text(wizard.window), kCaption);
    EXPECT_TRUE(wizard.ShowsFormatted(2));
    EXPECT_TRUE(wizard.ShowsFormatted(3));
    EXPECT_FALSE(wizard.Enabled(wizard.Button(4)));
    EXPECT_TRUE(wizard.Enabled(wizard.Button(6)));
    wizard.Screenshot(prefix + L"1-welcome");

    wizard.Press(5);
    ASSERT_TRUE(wizard.WaitForPage(9));
    for (int id : {10, 11, 12, 13}) EXPECT_TRUE(wizard.ShowsText(id)) << id;
    auto edits = wizard.Edits();
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].text, ProgramFolder());
    wizard.Screenshot(prefix + L"2-folders");

    wizard.Press(5);
    ASSERT_TRUE(wizard.WaitForPage(17));
    for (int id : {18, 19, 20}) EXPECT_TRUE(wizard.ShowsText(id)) << id;
    wizard.Screenshot(prefix + L"3-audio");

    if (options.shots.empty()) {
      wizard.Press(7);
    } else {
      // The installation passes quickly: hold the worker while the progress page is pictured.
      HWND progressBar = nullptr;
      for (const auto& child : WindowDriver::Children(wizard.window))
        if (child.className == L"msctls_progress32") progressBar = child.handle;
      wizard.Press(7);
      if (WindowDriver::WaitUntil([&] { return IsWindowVisible(progressBar) != FALSE; }, 10s, 1ms)) {
        auto held = wizard.driver.SuspendAllThreadsBut(GetWindowThreadProcessId(wizard.window, nullptr));
        wizard.Screenshot(prefix + L"4-progress");
        WindowDriver::Resume(held);
      }
    }
    ASSERT_TRUE(wizard.WaitForPage(43, true));
    wizard.Screenshot(prefix + L"5-finish");
  }

  void ExpectInstalledFiles() {
    static const wchar_t* files[] = {L"uninstall.exe", L"accpal.dll",   L"encpal.dll",    L"lame_enc.dll",
                                     L"libFLAC.dll",   L"libgain.dll",  L"ogg.dll",       L"vorbis.dll",
                                     L"vorbisenc.dll", L"vorbisfile.dll", L"Repair.exe", L"PalvoRecorder.exe"};
    for (const wchar_t* file : files) {
      std::string installed = ReadFile(ProgramFolder() + L"\\" + file);
      EXPECT_FALSE(installed.empty()) << Narrow(file);
      EXPECT_TRUE(installed == ReadFile(options.payload + L"\\" + file)) << Narrow(file);
    }
  }

  void ExpectProgramGroup() {
    std::wstring group = ShellFolder(L"Programs") + L"\\" + kProduct;
    std::string folder = Narrow(ProgramFolder());
    LinkInfo recorder = ReadLink(group + L"\\Quorvel Palvo Recorder.lnk");
    EXPECT_TRUE(recorder.exists);
    EXPECT_EQ(recorder.target, folder + "\\PalvoRecorder.exe");
    EXPECT_EQ(recorder.description, "Record Palvo Call and do more.");
    EXPECT_EQ(recorder.workingFolder, folder + "\\");
    LinkInfo uninstaller = ReadLink(group + L"\\Uninstall Quorvel Palvo Recorder.lnk");
    EXPECT_EQ(uninstaller.target, folder + "\\uninstall.exe");
    EXPECT_TRUE(ReadLink(group + L"\\Quorvel Recorder Website.lnk").exists);
  }

  void ExpectComServerRegistered() {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Palvo.Access", &clsid), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    if (object) object->Release();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    std::wstring value = FromArg(argv[i + 1]);
    if (name == "--setup") options.setup = value;
    else if (name == "--payload") options.payload = value;
    else if (name == "--texts") options.texts = value;
    else if (name == "--shots") options.shots = value;
  }
  int result = RUN_ALL_TESTS();
  // A filter that selects nothing must not pass as a green scenario.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) return 1;
  return result;
}

namespace {

TEST_F(EndToEnd, InstallsInEnglishOnWindows7) {
  Wizard wizard(L"en");
  InstallThroughWizard(wizard, L"en-");
  EXPECT_TRUE(wizard.ShowsText(44));
  EXPECT_TRUE(wizard.ShowsText(51));
  EXPECT_TRUE(wizard.ShowsText(52));
  EXPECT_FALSE(wizard.ShowsFormatted(53)) << "the Run box is hidden on Windows 7";
  wizard.Press(8);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);

  ExpectInstalledFiles();
  ExpectProgramGroup();
  ExpectComServerRegistered();

  const std::string recorder = Narrow(ProgramFolder()) + "\\PalvoRecorder.exe";
  LinkInfo desktop = ReadLink(ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk");
  EXPECT_TRUE(desktop.exists);
  EXPECT_EQ(desktop.target, recorder);
  EXPECT_EQ(desktop.description, "Record Palvo Call and do more ");
  // A fresh profile has no Quick Launch folder, and the setup does not make one.
  EXPECT_FALSE(FileExists(ShellFolder(L"AppData") +
                          L"\\Microsoft\\Internet Explorer\\Quick Launch\\Quorvel Palvo Recorder.lnk"));
  EXPECT_FALSE(RecorderRuns()) << "Finish starts nothing on Windows 7";

  // First run: what construction writes, then apppath and offrecordpath from the wizard;
  // every other choice equals what was loaded and is not written again.
  std::set<std::wstring> expected = {
      L"recordpath", L"hotkey", L"version", L"autorun", L"autominitray", L"showtraytip",
      L"convertaudioformat", L"checkversion", L"removewav", L"recordmode", L"filenameformat",
      L"enableautoanswer", L"onlineanswertime", L"unonlineanswertime", L"autoanswerrecordlimit",
      L"autoanswermutemic", L"autorunpalvo", L"win_x", L"win_y", L"win_width", L"win_height",
      L"ftpproxysocketindex", L"apppath", L"offrecordpath"};
  std::set<std::wstring> names;
  for (const auto& [name, type] : SettingsValues()) names.insert(name);
  EXPECT_EQ(names, expected);
  std::wstring documents = ShellFolder(L"Personal");
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder());
  EXPECT_EQ(SettingText(L"recordpath"), documents + L"\\quorvel_record");
  EXPECT_EQ(SettingText(L"offrecordpath"), documents + L"\\quorvel_offline");
  EXPECT_EQ(SettingText(L"hotkey"), L"l");
  EXPECT_EQ(SettingText(L"filenameformat"), L"N D");
  EXPECT_EQ(SettingNumber(L"ftpproxysocketindex"), 3u);
  EXPECT_EQ(SettingNumber(L"onlineanswertime"), 15u);
}

TEST_F(EndToEnd, SpeaksChineseWithLanguageVariable) {
  Wizard wizard(L"cz");
  SetEnvironmentVariableW(L"U3_ENV_LANGUAGE", L"2052");
  InstallThroughWizard(wizard, L"cz-");
  EXPECT_TRUE(wizard.ShowsFormatted(44));
  wizard.Press(8);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
  ExpectInstalledFiles();
  ExpectComServerRegistered();
}

TEST_F(EndToEnd, WaitsForRunningRecorder) {
  WindowDriver recorder;
  ASSERT_TRUE(recorder.Launch(options.payload + L"\\PalvoRecorder.exe"));
  ASSERT_TRUE(WindowDriver::WaitUntil(RecorderRuns, 20s));

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  wizard.Press(7);
  EXPECT_EQ(wizard.Answer(IDRETRY), wizard.texts.Text(54));
  EXPECT_EQ(wizard.Answer(IDCANCEL), wizard.texts.Text(54)) << "Retry asks again while the recorder runs";
  EXPECT_TRUE(wizard.ShowsText(17)) << "Cancel stays on the audio page";
  EXPECT_TRUE(wizard.Enabled(wizard.Button(7)));
  EXPECT_FALSE(FileExists(ProgramFolder() + L"\\accpal.dll")) << "nothing was installed";

  recorder.Terminate();
  wizard.Press(7);
  ASSERT_TRUE(wizard.WaitForPage(43, true));
  wizard.Press(8);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
}

TEST_F(EndToEnd, FailedInstallationStoresNoChoice) {
  // The COM library cannot be written: another process holds the old one without sharing.
  CreateDirectoryW(ProgramFolder().c_str(), nullptr);
  std::wstring library = ProgramFolder() + L"\\accpal.dll";
  HANDLE held = CreateFileW(library.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  wizard.Press(7);
  ASSERT_TRUE(wizard.WaitForPage(50));
  EXPECT_TRUE(wizard.Enabled(wizard.Button(8)));
  wizard.Press(8);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
  CloseHandle(held);

  auto values = SettingsValues();
  EXPECT_EQ(values.count(L"apppath"), 0u);
  EXPECT_EQ(values.count(L"offrecordpath"), 0u);
  EXPECT_TRUE(FileExists(ProgramFolder() + L"\\PalvoRecorder.exe")) << "the other files were written";
}

}  // namespace

namespace {

// Picks a folder in the shell's folder dialog by clicking through its tree, the way a
// person does (Wine's dialog ignores typed paths): Desktop, the item holding drive C:,
// drive C:, then the folder.
bool PickFolderInDialog(HWND dialog, const std::wstring& folderName) {
  HWND tree = nullptr;
  for (const auto& child : WindowDriver::Children(dialog))
    if (child.className == L"SysTreeView32") tree = child.handle;
  if (!tree) return false;
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (HTREEITEM place : WindowDriver::TreeChildren(tree, root)) {
    for (HTREEITEM drive : WindowDriver::TreeChildren(tree, place)) {
      if (WindowDriver::TreeItemText(tree, drive).find(L"(C:)") == std::wstring::npos) continue;
      for (HTREEITEM folder : WindowDriver::TreeChildren(tree, drive)) {
        if (WindowDriver::TreeItemText(tree, folder) != folderName) continue;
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
  RegSetValueExW(wine, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
  RegCloseKey(wine);
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Recordings", nullptr));

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.Start());
  wizard.Press(5);
  ASSERT_TRUE(wizard.WaitForPage(9));
  EXPECT_FALSE(wizard.ShowsText(55)) << "below Windows 6 the record folders can be changed";
  auto edits = wizard.Edits();
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_TRUE(edits[1].enabled);

  std::vector<WindowInfo> browseButtons;
  for (const auto& button : WindowDriver::VisibleChildren(wizard.window, L"Button"))
    if (button.text == wizard.texts.Text(15)) browseButtons.push_back(button);
  ASSERT_EQ(browseButtons.size(), 3u);
  WindowDriver::Click(browseButtons[1].handle);
  HWND dialog = wizard.driver.WaitForMessageBox(20s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(WindowDriver::FindChild(dialog, L"Static", wizard.texts.Text(46)), nullptr) << "the dialog's title";
  ASSERT_TRUE(PickFolderInDialog(dialog, L"Recordings"));
  ASSERT_TRUE(WindowDriver::WaitUntil([&] { return WindowDriver::Text(edits[1].handle) == L"C:\\Recordings"; }, 20s));

  wizard.Press(5);
  ASSERT_TRUE(wizard.WaitForPage(17));
  wizard.Press(7);
  ASSERT_TRUE(wizard.WaitForPage(43, true));
  HWND runBox = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Formatted(53, kProduct));
  ASSERT_NE(runBox, nullptr) << "the Run box shows below Windows 6";
  EXPECT_EQ(SendMessageW(runBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  wizard.Press(8);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);

  EXPECT_EQ(SettingText(L"recordpath"), L"C:\\Recordings");
  ASSERT_TRUE(WindowDriver::WaitUntil(RecorderRuns, 20s))
      << "Finish starts the installed recorder";
  HWND recorder = nullptr;
  WindowDriver::WaitUntil([&] { return (recorder = FindWindowW(L"PalvoRecorderWindow", nullptr)) != nullptr; }, 10s);
  ASSERT_NE(recorder, nullptr);
  PostMessageW(recorder, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WindowDriver::WaitUntil([] { return FindWindowW(L"PalvoRecorderWindow", nullptr) == nullptr; }, 20s));
}

}  // namespace

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(EndToEnd, UninstallerRemovesWhatTheSetupInstalled) {
  Wizard wizard(L"en");
  InstallThroughWizard(wizard, L"");
  wizard.Press(8);
  ASSERT_EQ(wizard.driver.WaitForExit(30s), 0);
  const std::wstring group = ShellFolder(L"Programs") + L"\\" + kProduct;
  const std::wstring desktopLink = ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk";
  ASSERT_TRUE(Exists(group));
  ASSERT_TRUE(Exists(desktopLink));

  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 0);
  // A running program cannot delete itself: a copy of the uninstaller removes it and the
  // folder once the uninstaller has ended.
  EXPECT_TRUE(WindowDriver::WaitUntil([&] { return !Exists(ProgramFolder()); }, 30s));
  EXPECT_FALSE(Exists(group));
  EXPECT_FALSE(Exists(desktopLink));
  CLSID clsid;
  EXPECT_NE(CLSIDFromProgID(L"Palvo.Access", &clsid), S_OK) << "the COM registration is gone";

  // The recordings and the settings stay.
  const std::wstring documents = ShellFolder(L"Personal");
  EXPECT_TRUE(Exists(documents + L"\\quorvel_record"));
  EXPECT_TRUE(Exists(documents + L"\\quorvel_offline"));
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder());
}

}  // namespace
