#pragma once
// SHA-256 of data and of open files (Sha256Digest.h). Header only, for the setup and the
// uninstaller alike.
#include <windows.h>

#include <cstddef>
#include <string>

#include "Sha256Digest.h"

inline std::string Sha256Hex(const void* data, std::size_t size) {
  TSha256Digest digest;
  digest.Add(data, size);
  return digest.FinalHex();
}

// The digest of an open file's content, read from its start; empty when it cannot be read.
inline std::string FileSha256Hex(HANDLE file) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return {};
  TSha256Digest digest;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, &buffer[0], static_cast<DWORD>(buffer.size()), &read, nullptr)) return {};
    if (read == 0) break;
    digest.Add(buffer.data(), read);
  }
  return digest.FinalHex();
}
