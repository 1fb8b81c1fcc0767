#include "LinkRules.h"

std::string LinkWorkingFolder(const std::string& target) {
  size_t last = target.find_last_of("\\:");
  return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}
