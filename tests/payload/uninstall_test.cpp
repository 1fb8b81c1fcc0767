// uninstall.exe removes an installation made the way the setup makes it and keeps the
// recordings and settings; it refuses while the recorder runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "PalvoAccess.h"
#include "PayloadFileNames.h"
#include "PayloadTestSupport.h"

namespace {

const std::wstring ProductName = L"Quorvel Palvo Recorder";
const std::wstring ClassKey = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
const wchar_t* const SettingsKey = L"Software\\microsoft\\rezezu\\";
const wchar_t* const MutexName = L"R.PalvoMutex";

std::string Ansi(const std::wstring& text) {
  std::string result;
  for (wchar_t c : text) result.push_back(static_cast<char>(c));
  return result;
}

// Writes a link the way the setup does (IShellLinkA, saved with IPersistFile).
bool MakeLink(const std::wstring& linkPath, const std::wstring& target) {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return false;
  link->SetPath(Ansi(target).c_str());
  link->SetDescription("Record Palvo Call and do more.");
  IPersistFile* file = nullptr;
  bool saved = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
               SUCCEEDED(file->Save(linkPath.c_str(), FALSE));
  if (file) file->Release();
  link->Release();
  return saved;
}

class UninstallTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH));
    program_ = std::wstring(programFiles) + L"\\" + ProductName;
    group_ = ShellFolder(L"Programs") + L"\\" + ProductName;
    quickLaunch_ = ShellFolder(L"AppData") + L"\\Microsoft\\Internet Explorer\\Quick Launch";
    records_ = ShellFolder(L"Personal") + L"\\quorvel_record";
    links_ = {group_ + L"\\Quorvel Palvo Recorder.lnk", group_ + L"\\Quorvel Recorder Website.lnk",
              group_ + L"\\Uninstall Quorvel Palvo Recorder.lnk",
              ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk",
              quickLaunch_ + L"\\Quorvel Palvo Recorder.lnk"};
    for (const wchar_t* name : PayloadFileNames) files_.push_back(program_ + L"\\" + name);
    Install();
  }

  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID);
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
    RemoveTree(program_);
    RemoveTree(group_);
    RemoveTree(records_);
    CoUninitialize();
  }

  void Install() {
    ASSERT_TRUE(CreateDirectoryW(program_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    std::vector<std::wstring> names(std::begin(PayloadFileNames), std::end(PayloadFileNames));
    ASSERT_TRUE(CopyPayloadFiles(names, program_));
    ASSERT_TRUE(CreateDirectoryW(group_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    SHCreateDirectoryExW(nullptr, quickLaunch_.c_str(), nullptr);
    const std::wstring recorder = program_ + L"\\PalvoRecorder.exe";
    const std::wstring targets[] = {recorder, L"http://www.quorvel.com/palvo-recorder/", program_ + L"\\uninstall.exe",
                                    recorder, recorder};
    for (std::size_t i = 0; i < links_.size(); ++i) ASSERT_TRUE(MakeLink(links_[i], targets[i])) << links_[i].c_str();

    HMODULE library = LoadLibraryW((program_ + L"\\accpal.dll").c_str());
    ASSERT_NE(nullptr, library);
    auto registerServer = reinterpret_cast<HRESULT(__stdcall*)()>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
    ASSERT_NE(nullptr, registerServer);
    ASSERT_EQ(S_OK, registerServer());
    FreeLibrary(library);

    ASSERT_TRUE(CreateDirectoryW(records_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    HANDLE recording = CreateFileW((records_ + L"\\call.mp3").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, recording);
    CloseHandle(recording);
    ASSERT_TRUE(WriteStringValue(HKEY_CURRENT_USER, SettingsKey, L"recordpath", records_));
  }

  void ExpectInstalled() {
    for (const std::wstring& file : files_) EXPECT_TRUE(FileExists(file)) << file.c_str();
    for (const std::wstring& link : links_) EXPECT_TRUE(FileExists(link)) << link.c_str();
    EXPECT_EQ(program_ + L"\\accpal.dll", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", nullptr));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID));
  }

  void ExpectRecordingsAndSettingsKept() {
    EXPECT_TRUE(FileExists(records_ + L"\\call.mp3"));
    EXPECT_EQ(records_, ReadStringValue(HKEY_CURRENT_USER, SettingsKey, L"recordpath"));
  }

  long RunUninstaller() { return RunProgram(program_ + L"\\uninstall.exe", L"/quiet"); }

  std::wstring program_, group_, quickLaunch_, records_;
  std::vector<std::wstring> links_, files_;
};

TEST_F(UninstallTest, RemovesTheInstallationAndKeepsRecordingsAndSettings) {
  ExpectInstalled();
  ASSERT_EQ(0, RunUninstaller());
  // uninstall.exe and the folder are removed by its cleanup copy once it has ended.
  EXPECT_TRUE(WaitUntilGone(program_));

  for (const std::wstring& file : files_) EXPECT_FALSE(FileExists(file)) << file.c_str();
  for (const std::wstring& link : links_) EXPECT_FALSE(FileExists(link)) << link.c_str();
  EXPECT_FALSE(FileExists(group_));
  EXPECT_TRUE(FileExists(quickLaunch_));  // the shell's folder, not ours
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID));
  ExpectRecordingsAndSettingsKept();
}

TEST_F(UninstallTest, KeepsTheProgramFolderWhenOtherFilesAreInIt) {
  const std::wstring foreign = program_ + L"\\notes.txt";
  HANDLE file = CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  CloseHandle(file);

  ASSERT_EQ(0, RunUninstaller());
  EXPECT_TRUE(WaitUntilGone(program_ + L"\\uninstall.exe"));
  for (const std::wstring& file : files_) EXPECT_FALSE(FileExists(file)) << file.c_str();
  EXPECT_TRUE(FileExists(foreign));
}

TEST_F(UninstallTest, KeepsItselfWhenAFileCannotBeRemoved) {
  const std::wstring locked = program_ + L"\\ogg.dll";
  HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(3, RunUninstaller());
  CloseHandle(held);

  EXPECT_TRUE(FileExists(locked));
  EXPECT_TRUE(FileExists(program_ + L"\\uninstall.exe"));
  EXPECT_FALSE(FileExists(program_ + L"\\PalvoRecorder.exe"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
  ExpectRecordingsAndSettingsKept();
  // Run again once nothing holds the file, it finishes the job.
  EXPECT_EQ(0, RunUninstaller());
  EXPECT_TRUE(WaitUntilGone(program_));
}

TEST_F(UninstallTest, RefusesAndRemovesNothingWhileTheRecorderRuns) {
  HANDLE recorder = StartProgram(program_ + L"\\PalvoRecorder.exe", L"/hidden");
  ASSERT_NE(nullptr, recorder);
  ASSERT_TRUE(WaitForMutexState(MutexName, true));
  ASSERT_NE(nullptr, WaitForWindow(L"PalvoRecorderWindow"));

  EXPECT_EQ(2, RunUninstaller());
  ExpectInstalled();
  ExpectRecordingsAndSettingsKept();

  EXPECT_EQ(0, RunProgram(program_ + L"\\PalvoRecorder.exe", L"/quit"));
  EXPECT_EQ(0, WaitForExit(recorder));
}

}  // namespace
