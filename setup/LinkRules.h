#pragma once
#include <string>

// The working folder a shell link gets for its target: the target up to and including
// its last "\" or ":", empty when it has neither ("http://host/" gives "http:").
std::string LinkWorkingFolder(const std::string& target);
