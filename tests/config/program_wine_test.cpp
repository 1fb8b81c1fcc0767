// The settings object as the program creates it: the recorder's key in the registry, the
// default record folder under the documents folder, and the language manager.
#include "FileNames.h"
#include "GlobalConfig.h"
#include "RegistryKeyFixture.h"
#include "TUtils.h"
#include "langText.h"

#include <gtest/gtest.h>
#include <shlobj.h>

namespace {

struct ProgramSettings : ::testing::Test {
  void SetUp() override {
    if (!LanguageManager) CreateLanguageManager();
    LanguageManager->SelectLanguage("en");
  }
  void TearDown() override {
    delete GlobalConfig;
    GlobalConfig = nullptr;
  }
  TRegistryKeyFixture key;
};

}  // namespace

TEST_F(ProgramSettings, FirstRunStoresTheDefaultRecordFolderAndKeepsTheLocaleLanguage) {
  const std::string folder =
      JoinPath(TUtils::GetSpecialFolder(CSIDL_PERSONAL), "quorvel_record");
  RemoveDirectoryA(folder.c_str());

  GlobalConfig = new TGlobalConfig();

  const std::wstring wideFolder(folder.begin(), folder.end());
  EXPECT_EQ(GlobalConfig->Settings().recordpath, wideFolder);
  EXPECT_EQ(key.Values().at(L"recordpath"), Text(wideFolder));
  EXPECT_NE(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GlobalConfig->Settings().language, 1);  // en_US locale
  EXPECT_EQ(LanguageManager->CurrentCode(), "en");
}

TEST_F(ProgramSettings, TheStoredLanguageSelectsTheLanguageManagersLanguage) {
  key.Plant(L"language", rvtDword, DwordData(0));
  GlobalConfig = new TGlobalConfig();
  EXPECT_EQ(LanguageManager->CurrentCode(), "cz");
  EXPECT_FALSE(key.Values().count(L"recordpath"));  // an existing key gets no first-run values
}

TEST_F(ProgramSettings, LanguagesWithoutAFileLeaveTheCurrentOne) {
  key.Plant(L"language", rvtDword, DwordData(3));
  GlobalConfig = new TGlobalConfig();
  EXPECT_EQ(GlobalConfig->Settings().language, 3);
  EXPECT_EQ(LanguageManager->CurrentCode(), "en");
}
