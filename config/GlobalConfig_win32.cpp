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

// For all users: the default record folder is named, not made, in the installing account's
// documents.
class TAllUsersSettingsServices : public TProgramSettingsServices {
public:
  std::wstring DefaultRecordFolder() override { return TUtils::DefaultRecordFolderPath(false); }
};

TAllUsersSettingsServices AllUsersSettingsServices;

}  // namespace

TGlobalConfig::TGlobalConfig()
    : TGlobalConfig(std::make_unique<TRegistrySettingsKey>(HKEY_CURRENT_USER, SettingsKeyPathW),
                    ProgramSettingsServices) {}

TGlobalConfig::TGlobalConfig(void* userHive)
    : TGlobalConfig(std::make_unique<TRegistrySettingsKey>(static_cast<HKEY>(userHive), SettingsKeyPathW, true),
                    ProgramSettingsServices) {}

std::unique_ptr<TGlobalConfig> TGlobalConfig::ForAllUsers(std::unique_ptr<TSettingsKey> key) {
  return std::make_unique<TGlobalConfig>(std::move(key), AllUsersSettingsServices);
}
