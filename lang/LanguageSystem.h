#pragma once
// What the language support asks of the system: the program's own "USRFILE" resources,
// the system's default language and the environment. The Windows implementation
// (LanguageSystem_win32.cpp) answers from the running executable; tests inject fakes.

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of a resource in place; Data is null when there is no such resource.
struct tResourceBytes {
  const unsigned char* Data = nullptr;
  std::size_t Size = 0;
};

class tLanguageSystem {
public:
  virtual ~tLanguageSystem() = default;

  // The resource of type "USRFILE" with this name (names compare without case) in the
  // program's own executable. The bytes stay valid for the life of the process.
  virtual tResourceBytes FindUserFile(const std::string& name) const = 0;

  // GetSystemDefaultLangID.
  virtual std::uint16_t SystemDefaultLangId() const = 0;

  // GetEnvironmentVariableA: copies the value with its NUL into buffer and returns its
  // length when it fits in size; returns the size needed (length + 1) and leaves the
  // buffer undefined when it does not; returns 0 when the variable is not set.
  virtual std::uint32_t ReadEnvironmentVariable(const char* name, char* buffer,
                                                std::uint32_t size) const = 0;
};

#ifdef _WIN32
// The running executable's resources, the system's language and the process environment.
const tLanguageSystem& Win32LanguageSystem();
#endif
