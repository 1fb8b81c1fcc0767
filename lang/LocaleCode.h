#pragma once
// From a Windows language identifier to the system's two-letter language code.

#include <cstdint>
#include <string>

#include "LanguageSystem.h"

// The environment variable whose value, a language identifier, overrides the system's.
inline const char LanguageEnvironmentVariable[] = "U3_ENV_LANGUAGE";

// The code of a language identifier ("cz", "en", "x1", ...), or empty when the mapping
// does not list it. Identifiers compare as whole numbers: nothing is cut to 16 bits.
std::string LanguageCodeOfLangId(std::int64_t langId);

// Integer conversion as the platform's standard StrToInt does it: leading blanks, one
// optional sign, then decimal digits, or hexadecimal digits after "$" or "0x"; nothing may
// follow the digits and the value must fit a signed 32-bit integer. False when it fails.
bool StrToInt(const std::string& text, std::int32_t& value);

// The language code of the user's locale: the system's default language identifier, or
// the identifier in U3_ENV_LANGUAGE when that holds one, looked up in the mapping.
std::string LocaleLanguageCode(const tLanguageSystem& system);

#ifdef _WIN32
namespace TUtils {
// LocaleLanguageCode of the running system.
std::string GetLocaleLanguageCode();
}  // namespace TUtils
#endif
