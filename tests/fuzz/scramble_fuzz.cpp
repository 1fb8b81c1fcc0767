// The scrambled passwords of the settings: any stored text unscrambles without harm, and what
// is scrambled unscrambles to itself.
#include "FuzzSupport.h"
#include "PasswordScramble.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input(data, size);
  const std::wstring key = input.Text(12);
  const std::wstring text = input.Text(200);
  TUtils::UnscramblePassword(text, key);
  TUtils::UnscramblePassword(text, SettingsPasswordKey);
  // What the scheme brings back exactly: characters of codes 1 to 254 (128 to 254 through the
  // code page, Latin-1 in the native build); 0 and 255 enter a sum modulo 255.
  std::wstring password;
  for (wchar_t c : text) password += static_cast<wchar_t>(1 + (c & 0xff) % 254);
  FUZZ_REQUIRE(TUtils::UnscramblePassword(TUtils::ScramblePassword(password, SettingsPasswordKey), SettingsPasswordKey) ==
               password);
  return 0;
}
