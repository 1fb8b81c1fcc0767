// The locale and the language files as the setup sees them under Wine: this program
// carries the generated language files as resources, and each run sets the locale and
// U3_ENV_LANGUAGE (see CMakeLists.txt); a run selects its suite with --gtest_filter.
#include <gtest/gtest.h>

#include <windows.h>

#include "LanguageSystem.h"
#include "LocaleCode.h"
#include "TUtils.h"
#include "langText.h"

namespace {

// What the wizard does when its window is created.
void SelectWizardLanguage() {
  LanguageManager->SelectLanguage(TUtils::GetLocaleLanguageCode() == "cz" ? "cz" : "en");
}

TEST(EnglishSystemWithChineseVariable, SpeaksChinese) {
  EXPECT_EQ(GetSystemDefaultLangID(), 1033);
  EXPECT_EQ(TUtils::GetLocaleLanguageCode(), "cz");
  CreateLanguageManager();
  EXPECT_EQ(LanguageManager->CurrentCode(), "cz");
  SelectWizardLanguage();
  EXPECT_EQ(LanguageManager->GetText(5), L"下一步");
  EXPECT_EQ(LanguageManager->GetText(1), L"English");
}

TEST(ChineseSystem, SpeaksChinese) {
  EXPECT_EQ(GetSystemDefaultLangID(), 2052);
  EXPECT_EQ(TUtils::GetLocaleLanguageCode(), "cz");
  CreateLanguageManager();
  SelectWizardLanguage();
  EXPECT_EQ(LanguageManager->CurrentCode(), "cz");
  EXPECT_EQ(LanguageManager->GetText(18), L"压缩录音文件为: ");
}

TEST(ChineseSystemWithEnglishVariable, SpeaksEnglish) {
  EXPECT_EQ(GetSystemDefaultLangID(), 2052);
  EXPECT_EQ(TUtils::GetLocaleLanguageCode(), "en");
  CreateLanguageManager();
  SelectWizardLanguage();
  EXPECT_EQ(LanguageManager->GetText(5), L"Next");
}

TEST(EnglishSystem, SpeaksEnglish) {
  EXPECT_EQ(GetSystemDefaultLangID(), 1033);
  EXPECT_EQ(TUtils::GetLocaleLanguageCode(), "en");
  CreateLanguageManager();
  SelectWizardLanguage();
  EXPECT_EQ(LanguageManager->CurrentCode(), "en");
  EXPECT_EQ(LanguageManager->GetText(2), L"Welcome to the %s Setup Wizard ");
}

TEST(EnglishSystem, FindsTheLanguageFilesByNameWithoutCase) {
  const tLanguageSystem& system = Win32LanguageSystem();
  const struct {
    const char* name;
    std::size_t size;
  } cases[] = {{"lang_en", 1764}, {"LANG_EN", 1764}, {"lang_cz", 1705}, {"Lang_Cz", 1705}};
  for (const auto& c : cases) {
    const tResourceBytes file = system.FindUserFile(c.name);
    ASSERT_NE(file.Data, nullptr) << c.name;
    EXPECT_EQ(file.Size, c.size) << c.name;
  }
  EXPECT_EQ(system.FindUserFile("tokens").Data, nullptr);
  EXPECT_EQ(system.FindUserFile("lang_x1").Data, nullptr);
}

TEST(EnglishSystem, EnvironmentVariableLongerThanTheBufferIsIgnored) {
  const std::string value = std::string(251, ' ') + "2052";  // 255 characters
  ASSERT_TRUE(SetEnvironmentVariableA("U3_ENV_LANGUAGE", value.c_str()));
  EXPECT_EQ(TUtils::GetLocaleLanguageCode(), "en");
  ASSERT_TRUE(SetEnvironmentVariableA("U3_ENV_LANGUAGE", value.substr(1).c_str()));
  EXPECT_EQ(TUtils::GetLocaleLanguageCode(), "cz");
  SetEnvironmentVariableA("U3_ENV_LANGUAGE", nullptr);
}

}  // namespace
