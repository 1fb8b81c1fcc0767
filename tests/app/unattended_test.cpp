// An installation without a window (/S): the session with its unattended answers and the
// engine on the calling thread make no window of their own, show nothing and still install
// what the wizard installs; a question they meet gets its unattended answer.
#include <gtest/gtest.h>

#include <objbase.h>

#include <fstream>
#include <iterator>

#include "CommandLine.h"
#include "ExitCodes.h"
#include "GlobalConfig.h"
#include "HiddenRegistry.h"
#include "SetupLog.h"
#include "controls/Form.h"
#include "SetupSession.h"
#include "UnattendedSetup.h"
#include "langText.h"

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// The windows this thread has made, but COM's own hidden one of an apartment.
std::vector<std::wstring> WindowsOfThisThread() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  std::vector<std::wstring> classes;
  for (HWND window : windows) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    if (std::wstring(name) != L"OleMainThreadWndClass") classes.push_back(name);
  }
  return classes;
}

bool ClassRegistered(const wchar_t* name) {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  return GetClassInfoExW(GetModuleHandleW(nullptr), name, &info) != FALSE;
}

class Unattended : public ::testing::Test {
protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CreateLanguageManager();
    GlobalConfig = new TGlobalConfig();
    ASSERT_TRUE(user.TakeProcessUser());
  }
  void TearDown() override {
    delete GlobalConfig;
    GlobalConfig = nullptr;
    CoUninitialize();
  }
  TUserAccount user;
};

TEST_F(Unattended, InstallsWithoutAWindowOfItsOwn) {
  TSetupOptions options;
  options.mode = rmVerySilent;
  options.programFolder = L"C:\\Unattended Recorder";
  options.quickLaunchLink = false;
  EXPECT_EQ(RunUnattended(options, {6, 1, 7601}, user), ecInstalled);
  for (const wchar_t* file : {L"PalvoRecorder.exe", L"accpal.dll", L"uninstall.exe", L"uninstall.dat"})
    EXPECT_NE(GetFileAttributesW((options.programFolder + L"\\" + file).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(ClassRegistered(FormWindowClassName)) << "no form";
  EXPECT_FALSE(ClassRegistered(L"RzSelfDrawn")) << "no pages, panels or pictures";
  EXPECT_EQ(WindowsOfThisThread(), std::vector<std::wstring>{}) << "no window at all";
}

// A question meets its unattended answer: the folders cannot be used (text 49, OK), nothing is
// installed, and no message box ever shows.
TEST_F(Unattended, AQuestionGetsItsUnattendedAnswer) {
  TSetupOptions options;
  options.mode = rmVerySilent;
  options.programFolder = L"C:\\No Such Parent\\Recorder";
  EXPECT_EQ(RunUnattended(options, {6, 1, 7601}, user), ecInstallFailed);
  EXPECT_EQ(GetFileAttributesW(L"C:\\No Such Parent"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(WindowsOfThisThread(), std::vector<std::wstring>{});
}

// An error that nothing on its way handled ends the run in its one guard: a line of the log,
// 1603, and still no box. (Without a "Programs" folder no group is made, so the installation
// itself needs no link object; the desktop link asked for afterwards cannot be made without
// the shell's link class.)
TEST_F(Unattended, AnErrorNothingHandledEndsTheRunWith1603) {
  const THiddenUserValue programs(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                  L"Programs");
  ASSERT_TRUE(programs.Hidden());
  const TShellLinkClassHidden linkClass;
  ASSERT_TRUE(linkClass.Hidden());
  const std::wstring log = L"C:\\unattended-error.log";
  DeleteFileW(log.c_str());
  ASSERT_TRUE(OpenSetupLog(log));
  TSetupOptions options;
  options.mode = rmVerySilent;
  options.programFolder = L"C:\\Unattended Error";
  options.desktopLink = true;
  options.quickLaunchLink = false;
  EXPECT_EQ(RunUnattended(options, {6, 1, 7601}, user), ecInstallFailed);
  CloseSetupLog();
  std::ifstream file("C:\\unattended-error.log", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Error: Cannot create the shell link object"), std::string::npos) << text;
  EXPECT_EQ(WindowsOfThisThread(), std::vector<std::wstring>{}) << "no box";
}

// Every question the session asks names its unattended answer where it is asked.
class TRecordedQuestions : public TSetupQuestions {
public:
  std::vector<TQuestion> asked;
  std::vector<int> answers;  // given in turn; then the unattended answer
  int Ask(const TQuestion& question) override {
    asked.push_back(question);
    if (answers.empty()) return question.unattended;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

TEST_F(Unattended, TheSessionsPagesAndQuestions) {
  TRecordedQuestions questions;
  const TWindowsVersion windows{6, 1, 7601};
  TSetupSession session(questions, windows, user);
  EXPECT_EQ(session.Page(), wpWelcome);
  session.Back();
  EXPECT_EQ(session.Page(), wpWelcome) << "nothing before the first page";
  EXPECT_FALSE(session.AcceptFolders(DefaultFolderChoices(user))) << "folders are accepted on the folder page only";
  session.ShowFolders();
  EXPECT_EQ(session.Page(), wpFolders);

  TFolderChoices same = DefaultFolderChoices(user);
  same.offlineRecord = same.record;
  EXPECT_FALSE(session.AcceptFolders(same));
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(questions.asked[0].unattended, IDOK);
  EXPECT_EQ(session.Page(), wpFolders);

  ASSERT_TRUE(session.AcceptFolders(DefaultFolderChoices(user)));
  EXPECT_EQ(session.Page(), wpAudioFormat);
  session.Back();
  EXPECT_EQ(session.Page(), wpFolders);
  ASSERT_TRUE(session.AcceptFolders(DefaultFolderChoices(user)));

  // The recorder runs: Retry asks again, the unattended answer gives up.
  HANDLE recorder = CreateMutexW(nullptr, FALSE, L"R.PalvoMutex");
  questions.asked.clear();
  questions.answers = {IDRETRY};
  EXPECT_EQ(session.PrepareInstallation({DefaultFolderChoices(user), TAudioChoices(), TFinishChoices()}), TSetupSession::prGivenUp);
  CloseHandle(recorder);
  ASSERT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(questions.asked[1].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONINFORMATION));
  EXPECT_EQ(questions.asked[1].unattended, IDCANCEL);
  EXPECT_EQ(session.ExitCode(), ecCancelled) << "nothing was installed";
  EXPECT_EQ(session.PrepareInstallation({DefaultFolderChoices(user), TAudioChoices(), TFinishChoices()}), TSetupSession::prReady);
}

}  // namespace
