/*
 * Binds LocaleLanguageCode to the running Windows system's language and environment.
 */
#include "LocaleCode.h"
#include "TUtils.h"

std::string TUtils::GetLocaleLanguageCode() { return LocaleLanguageCode(Win32LanguageSystem()); }
