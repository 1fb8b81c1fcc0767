// The language of U3_ENV_LANGUAGE, any text the environment holds.
#include <cstring>

#include "FuzzSupport.h"
#include "LocaleCode.h"

namespace {

class TFuzzedSystem : public tLanguageSystem {
public:
  explicit TFuzzedSystem(std::string value) : FValue(std::move(value)) {}
  tResourceBytes FindUserFile(const std::string&) const override { return {}; }
  std::uint16_t SystemDefaultLangId() const override { return 0x0409; }
  // Returns the size needed, counting the NUL, when the buffer is too small; otherwise it copies
  // the text and its NUL and returns the length without it. For "de", a size of 2 returns 3 and
  // copies nothing, while a size of 3 copies 3 bytes and returns 2.
  std::uint32_t ReadEnvironmentVariable(const char*, char* buffer, std::uint32_t size) const override {
    const std::uint32_t length = static_cast<std::uint32_t>(FValue.size());
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, FValue.c_str(), length + 1);
    return length;
  }

private:
  std::string FValue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // an environment variable holds no NUL
  std::int32_t value = 0;
  // Only text that parses as a number reaches the lookup, and its result is dropped, so only a
  // crash counts here.
  if (StrToInt(text, value)) LanguageCodeOfLangId(value);
  const std::string code = LocaleLanguageCode(TFuzzedSystem(text));
  // The code found is either empty or two characters long.
  FUZZ_REQUIRE(code.empty() || code.size() == 2);
  return 0;
}
