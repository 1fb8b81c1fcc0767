#include "AnsiPath.h"

namespace {

bool NoLeadByte(unsigned char) {
  return false;
}

}  // namespace

// Latin-1, as AnsiText_posix.cpp models it: every byte is a character.
const TAnsiCodePage& ActiveAnsiCodePage() {
  static const TAnsiCodePage codePage = {NoLeadByte};
  return codePage;
}
