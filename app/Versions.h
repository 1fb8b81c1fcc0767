#pragma once
// Program versions as Windows' list of installed programs shows them ("4.5.0.0").
#include <string>

// True when `installed` names a later version than `ours`: compared number by number from
// the left, a missing number counting as 0. A text that is no version ("", "beta") is never
// later.
bool IsLaterVersion(const std::wstring& installed, const std::wstring& ours);
