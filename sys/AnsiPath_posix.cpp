#include "AnsiPath.h"

namespace {

class TSingleByteCodePage : public TAnsiCodePage {
public:
  bool IsLeadByte(unsigned char) const override { return false; }
};

}  // namespace

// Latin-1, as AnsiText_posix.cpp models it: every byte is a character.
const TAnsiCodePage& ActiveAnsiCodePage() {
  static const TSingleByteCodePage codePage;
  return codePage;
}
