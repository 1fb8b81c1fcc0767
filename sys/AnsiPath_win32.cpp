/*
 * Answers lead-byte questions from the system's active ANSI code page (CP_ACP), through one shared
 * object made on first use.
 */
#include "AnsiPath.h"

#include <windows.h>

namespace {

class TActiveCodePage : public TAnsiCodePage {
public:
  bool IsLeadByte(unsigned char byte) const override { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; }
};

}  // namespace

const TAnsiCodePage& ActiveAnsiCodePage() {
  static const TActiveCodePage codePage;
  return codePage;
}
