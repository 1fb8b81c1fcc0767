/*
 * Works out a shell link's working folder by cutting the target just after its last backslash or
 * colon.
 */
#include "LinkRules.h"

std::string LinkWorkingFolder(const std::string& target, const TAnsiCodePage& codePage) {
  const std::size_t last = FindLastCharacterOf(target, "\\:", codePage);
  return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}
