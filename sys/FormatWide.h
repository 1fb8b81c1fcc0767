#pragma once
#include <initializer_list>
#include <string>

// One argument of FormatWide: text or a 32-bit integer.
class TFormatArg {
public:
  enum TKind { fkText, fkInteger };

  TFormatArg(const std::wstring& text) : FKind(fkText), FText(text) {}
  TFormatArg(const wchar_t* text) : FKind(fkText), FText(text ? text : L"") {}
  TFormatArg(int number) : FKind(fkInteger), FNumber(number) {}

  TKind Kind() const { return FKind; }
  const std::wstring& Text() const { return FText; }
  int Number() const { return FNumber; }

private:
  TKind FKind;
  std::wstring FText;
  int FNumber = 0;
};

// Delphi-style Format for wide text. A specifier is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with index, width and precision as digits or "*" (taken from the next argument).
// Types: "s" (text; precision = most characters), "d" (signed; precision = least
// digits), "u" (the 32 bits unsigned), "x" (the 32 bits in upper-case hex; precision
// as for "d"); "%%" is a percent sign. Type letters are case-insensitive. Arguments
// left over are ignored. A specifier that cannot be applied (unknown type, missing
// argument, text for a number or the reverse, "%" at the end) is copied unchanged.
std::wstring FormatWide(const std::wstring& format, std::initializer_list<TFormatArg> args);
