/*
 * Answers the language support's questions from the running Windows process. Resources come from
 * the executable's own module, the language from the system default and variables from the process
 * environment. CreateLanguageManager builds the global manager on this system and selects the
 * locale's language.
 */
#include <windows.h>

#include "LanguageSystem.h"
#include "langText.h"

namespace {

class tWin32LanguageSystem : public tLanguageSystem {
public:
  tResourceBytes FindUserFile(const std::string& name) const override {
    const HMODULE self = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(self, name.c_str(), "USRFILE");
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(self, found);
    if (loaded == nullptr) return {};
    tResourceBytes bytes;
    bytes.Data = static_cast<const unsigned char*>(LockResource(loaded));
    // A resource that cannot be locked reports no data, so callers treat it as missing.
    bytes.Size = bytes.Data != nullptr ? SizeofResource(self, found) : 0;
    return bytes;
  }

  std::uint16_t SystemDefaultLangId() const override { return GetSystemDefaultLangID(); }

  std::uint32_t ReadEnvironmentVariable(const char* name, char* buffer,
                                        std::uint32_t size) const override {
    return GetEnvironmentVariableA(name, buffer, size);
  }
};

const tWin32LanguageSystem TheWin32LanguageSystem;

}  // namespace

const tLanguageSystem& Win32LanguageSystem() { return TheWin32LanguageSystem; }

void CreateLanguageManager() {
  LanguageManager = new tLanguageManager(Win32LanguageSystem());
  LanguageManager->SelectLanguage("");
}
