#pragma once
#include <string>

#include "AnsiPath.h"

// The working folder a shell link gets for its target: the target up to and including
// its last "\" or ":", empty when it has neither ("http://host/" gives "http:"). The target
// is walked by characters of the code page: a "\" byte inside a two-byte character is none.
std::string LinkWorkingFolder(const std::string& target, const TAnsiCodePage& codePage = ActiveAnsiCodePage());
