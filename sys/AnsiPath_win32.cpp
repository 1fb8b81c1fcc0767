#include "AnsiPath.h"

#include <windows.h>

namespace {

bool IsActiveLeadByte(unsigned char byte) {
  return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE;
}

}  // namespace

const TAnsiCodePage& ActiveAnsiCodePage() {
  static const TAnsiCodePage codePage = {IsActiveLeadByte};
  return codePage;
}
