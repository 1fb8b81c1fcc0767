#pragma once
// Code pages for the tests of ANSI path rules, whatever the code page of the running system.
#include "AnsiPath.h"

// Code page 936 (Simplified Chinese): 0x81-0xFE begin a two-byte character.
class TCodePage936 : public TAnsiCodePage {
public:
  bool IsLeadByte(unsigned char byte) const override { return byte >= 0x81 && byte <= 0xFE; }
};

// A single-byte code page (1252): every byte is a character.
class TSingleByteCodePage : public TAnsiCodePage {
public:
  bool IsLeadByte(unsigned char) const override { return false; }
};
