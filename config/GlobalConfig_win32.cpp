// The settings object of the running program: the recorder's key in the registry, the
// program's default record folder, the locale and the language manager.
#include "GlobalConfig.h"

#include "LocaleCode.h"
#include "RegistrySettingsKey.h"
#include "TUtils.h"
#include "langText.h"

namespace {

// The program's own folders, locale and language manager.
class TProgramSettingsServices : public TSettingsServices {
public:
  std::wstring DefaultRecordFolder() override { return TUtils::GetDefaultRecordFolder(); }
  std::string LocaleLanguageCode() override { return TUtils::GetLocaleLanguageCode(); }
  void SelectLanguage(const std::string& code) override {
    if (LanguageManager) LanguageManager->SelectLanguage(code);
  }
};

TProgramSettingsServices ProgramSettingsServices;

}  // namespace

TGlobalConfig::TGlobalConfig()
    : TGlobalConfig(std::make_unique<TRegistrySettingsKey>(HKEY_CURRENT_USER, SettingsKeyPathW),
                    ProgramSettingsServices) {}

TGlobalConfig::TGlobalConfig(void* userHive)
    : TGlobalConfig(std::make_unique<TRegistrySettingsKey>(static_cast<HKEY>(userHive), SettingsKeyPathW, true),
                    ProgramSettingsServices) {}
