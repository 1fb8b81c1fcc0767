/*
 * Gives the wizard's tests their shared machinery. One program-wide environment starts COM and the
 * language manager, and scripted dialogs check each box's owner and caption and hand back queued
 * answers. Helpers read and write the settings key, make per-test folders and pump messages. In
 * WizardTest, SetUp takes the process user, clears the key and makes the scratch folder; Open
 * builds the settings object and the window; TearDown undoes Open in reverse order.
 */
#include "WizardTestSupport.h"

#include "AnsiText.h"
#include "FileNames.h"
#include "GlobalConfig.h"
#include "langText.h"

#include <objbase.h>

namespace {

const wchar_t KeyPath[] = L"Software\\microsoft\\rezezu";

// COM and the language manager exist once per program, as in the setup itself.
class TWizardProgram : public ::testing::Environment {
public:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CreateLanguageManager();
  }
  void TearDown() override { CoUninitialize(); }
};
// gtest takes ownership of the environment; registering it from a namespace-scope initializer runs
// its SetUp before the first test and its TearDown after the last.
const auto* const Program = ::testing::AddGlobalTestEnvironment(new TWizardProgram);

HKEY OpenKey() {
  HKEY key = nullptr;
  // Creating rather than opening lets every helper below work right after Remove has deleted the
  // key; the result is not checked, so a failure leaves the handle null.
  RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return key;
}

// Plain file calls: the shell's file operation can put up windows of its own, which nobody
// would see or close under Wine's null display driver.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // A read-only file would not be deleted, so its attributes are cleared first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // Only an empty folder can be removed, which is why subfolders were emptied first.
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

int TScriptedDialogs::ShowMessageBox(HWND boxOwner, const std::wstring& text,
                                         const std::wstring& caption, UINT type) {
  EXPECT_EQ(boxOwner, owner) << "a message box not owned by the main window";
  EXPECT_EQ(caption, L"Quorvel Palvo Recorder");
  boxes.push_back({text, type});
  // The box is already noted in boxes; with no scripted answer the test fails and the box is
  // answered with Cancel.
  if (FAnswers.empty()) {
    ADD_FAILURE() << "unexpected message box: " << WideToAnsi(text);
    return IDCANCEL;
  }
  auto answer = FAnswers.front();
  FAnswers.pop_front();
  // The action runs while the box is still showing, before its button goes back to the form.
  if (answer.second) answer.second();
  return answer.first;
}

std::wstring TScriptedDialogs::BrowseFolder(HWND dialogOwner, const std::string& title) {
  EXPECT_EQ(dialogOwner, owner);
  browseTitles.push_back(title);
  if (browseAnswers.empty()) {
    ADD_FAILURE() << "unexpected folder dialog";
    return L"";
  }
  std::wstring answer = browseAnswers.front();
  browseAnswers.pop_front();
  return answer;
}

void TScriptedDialogs::Answer(int button, std::function<void()> action) {
  FAnswers.emplace_back(button, std::move(action));
}

std::wstring LangText(TTextId id) { return LanguageManager->GetText(id); }

namespace SettingsKey {

void Remove() { RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath); }

void WriteInt(const wchar_t* name, DWORD value) {
  HKEY key = OpenKey();
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void WriteText(const wchar_t* name, const std::wstring& value) {
  HKEY key = OpenKey();
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void DeleteValue(const wchar_t* name) {
  HKEY key = OpenKey();
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

bool Exists(const wchar_t* name) {
  HKEY key = OpenKey();
  LONG result = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

DWORD ReadInt(const wchar_t* name) {
  // The start value comes back unchanged when the value is missing or unreadable, so a test can
  // tell that from a stored 0.
  DWORD value = 0xDEADBEEF, size = sizeof value;
  HKEY key = OpenKey();
  RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return value;
}

std::wstring ReadText(const wchar_t* name) {
  wchar_t buffer[1024] = L"";
  // One character is held back so the zeroed buffer stays terminated even if the stored text is
  // not; a failed read returns empty text.
  DWORD size = sizeof buffer - sizeof(wchar_t);
  HKEY key = OpenKey();
  RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return buffer;
}

}  // namespace SettingsKey

std::string ScratchFolder() {
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = JoinPath(temp, std::string("wizard-") + test->test_suite_name() + "-" + test->name());
  // A '/' in a test or suite name would make a subfolder, so "P/Suite" becomes "P_Suite".
  for (char& c : folder)
    if (c == '/') c = '_';
  // Removing first gives each run an empty folder even when an earlier run left files behind.
  RemoveTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string LockedFolder() {
  char locked[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("RZ_LOCKED_FOLDER", locked, MAX_PATH)) {
    ADD_FAILURE() << "RZ_LOCKED_FOLDER is not set";
    return {};
  }
  // Wine's Z: drive shows the Linux root, so "/tmp/locked" becomes "Z:\tmp\locked".
  std::string folder = std::string("Z:") + locked;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference stays right when GetTickCount wraps around.
    if (static_cast<int>(GetTickCount() - start) > milliseconds) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Sleeps up to 10 ms or until new input arrives, so the loop does not spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void WizardTest::SetUp() {
  ASSERT_TRUE(user.TakeProcessUser());
  SettingsKey::Remove();
  scratch = ScratchFolder();
}

void WizardTest::TearDown() {
  // The window goes before the settings object, the reverse of Open's order.
  form.reset();
  delete GlobalConfig;
  GlobalConfig = nullptr;
}

void WizardTest::Open() {
  GlobalConfig = new TGlobalConfig();
  form = std::make_unique<TFormMain>(env, env.windows, user);
  ASSERT_TRUE(form->Create());
  // From here on every box and folder dialog must belong to this window.
  env.owner = form->Handle();
}

void WizardTest::GoToFolders(const std::string& program, const std::string& record,
                             const std::string& offline) {
  if (!form) Open();
  form->btnNext.Click();
  ASSERT_EQ(form->PageState(), 1);
  form->edtOptions1ProgramFolder.SetText(AnsiToWide(program));
  form->edtOptions1RecordFolder.SetText(AnsiToWide(record));
  form->edtOptions1OfflineRecordFolder.SetText(AnsiToWide(offline));
}

void WizardTest::GoToAudioPage() {
  GoToFolders(JoinPath(scratch, "program"), JoinPath(scratch, "record"), JoinPath(scratch, "offline"));
  form->btnNext.Click();
  ASSERT_EQ(form->PageState(), 2);
  // Leaving the folder page with scratch folders must raise no message box.
  ASSERT_TRUE(env.boxes.empty());
}
