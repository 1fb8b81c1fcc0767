// The settings object of the running program: the recorder's key in the registry, the
// program's default record folder, the locale and the language manager.
#include "GlobalConfig.h"

#include "LocaleCode.h"
#include "RegistrySettingsKey.h"
#include "TUtils.h"
#include "langText.h"

namespace {

TConfigEnvironment ProgramEnvironment() {
  TConfigEnvironment environment;
  environment.defaultRecordFolder = [] { return TUtils::GetDefaultRecordFolder(); };
  environment.localeLanguageCode = [] { return TUtils::GetLocaleLanguageCode(); };
  environment.selectLanguage = [](const std::string& code) {
    if (LanguageManager) LanguageManager->SelectLanguage(code);
  };
  return environment;
}

}  // namespace

TGlobalConfig::TGlobalConfig()
    : TGlobalConfig(std::make_unique<TRegistrySettingsKey>(HKEY_CURRENT_USER, RecorderSettingsKeyPath),
                    ProgramEnvironment()) {}
