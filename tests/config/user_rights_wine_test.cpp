// Acting as the user (sys/UserAccount.h) under Wine: what the log names of the libraries loaded
// meanwhile, and the program started as the user with that user's own environment.
#include "EnvironmentProbePath.h"
#include "SetupLog.h"
#include "UserAccount.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadWholeFile(const wchar_t* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A library loaded while the thread acts as the user is named in the log; one loaded with the
// process's own rights is not.
TEST(ActingAsUser, ALibraryLoadedMeanwhileIsNamedInTheLog) {
  const wchar_t log[] = L"C:\\acting.log";
  DeleteFileW(log);
  ASSERT_TRUE(OpenSetupLog(log));
  ASSERT_TRUE(LogLibrariesLoadedWhileActingAsUser());
  ASSERT_EQ(GetModuleHandleW(L"imagehlp.dll"), nullptr);
  ASSERT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
  TUserAccount user;
  ASSERT_TRUE(user.TakeProcessUser());
  EXPECT_FALSE(ThreadActsAsUser());
  {
    const TActingAsUser acting(user);
    ASSERT_TRUE(acting.Acting());
    EXPECT_TRUE(ThreadActsAsUser());
    EXPECT_NE(LoadLibraryW(L"imagehlp.dll"), nullptr);
  }
  EXPECT_FALSE(ThreadActsAsUser());
  EXPECT_NE(LoadLibraryW(L"msimg32.dll"), nullptr);
  CloseSetupLog();
  const std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("A library was loaded while acting as the user: "), std::string::npos) << text;
  EXPECT_NE(text.find("imagehlp.dll"), std::string::npos) << text;
  EXPECT_EQ(text.find("msimg32.dll"), std::string::npos) << text;
}

// The program gets the user's environment, not the one of the process that starts it (the
// administrator's TEMP, APPDATA, and whatever else it holds).
TEST(ActingAsUser, AProgramStartedAsTheUserHasTheUsersEnvironment) {
  DeleteFileW(L"C:\\environment.txt");
  ASSERT_TRUE(SetEnvironmentVariableW(L"RZ_ONLY_THE_STARTERS", L"1"));
  TUserAccount user;
  ASSERT_TRUE(user.TakeProcessUser());
  ASSERT_TRUE(StartProgramAsUser(user, ENVIRONMENT_PROBE_PATH));
  std::string environment;
  for (int i = 0; i < 600 && GetFileAttributesW(L"C:\\environment.txt") == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  environment = ReadWholeFile(L"C:\\environment.txt");
  SetEnvironmentVariableW(L"RZ_ONLY_THE_STARTERS", nullptr);
  ASSERT_NE(environment.find("USERPROFILE="), std::string::npos) << environment;
  EXPECT_EQ(environment.find("RZ_ONLY_THE_STARTERS"), std::string::npos) << "the starter's environment";
  EXPECT_FALSE(StartProgramAsUser(user, L"C:\\no such program.exe"));
}

}  // namespace
