#pragma once
// The codes of the wizard's two languages in the language table. "cz" is the table's
// code for Simplified Chinese (not Czech).
inline constexpr char SimplifiedChineseCode[] = "cz";
inline constexpr char EnglishCode[] = "en";
