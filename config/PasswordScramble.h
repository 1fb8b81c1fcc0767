#pragma once
// Keys of the stored-password scrambling (TUtils::ScramblePassword/UnscramblePassword).
// Both come from the build settings; every program that reads the stored passwords must
// be built with the same ones.

#include "BuildKeys.h"

#include <string>

// Scrambles the two passwords in the recorder's settings.
inline const std::wstring SettingsPasswordKey = SETTINGS_PASSWORD_KEY;
// Used by both directions in place of an empty key.
inline const std::wstring DefaultScrambleKey = DEFAULT_SCRAMBLE_KEY;

namespace TUtils {
std::wstring ScramblePassword(const std::wstring& password, const std::wstring& key);
std::wstring UnscramblePassword(const std::wstring& scrambled, const std::wstring& key);
}  // namespace TUtils
