/*
 * Answers file questions through file attributes and asks the system for full and own paths,
 * growing a buffer where the first call reports too little room.
 */
#include "FileNames.h"

#include <windows.h>

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint64_t FileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Joins the two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
  return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring OwnProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    // A length equal to the buffer size means the path may have been cut, so the buffer doubles
    // (260, 520, ...) and the call repeats.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::wstring FullFolderPath(const std::wstring& folder) {
  if (folder.empty()) return folder;
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  // When the buffer is too small, the first call returns the size needed including the terminator;
  // the second returns the length without it.
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  }
  if (length == 0 || length >= full.size()) return folder;
  full.resize(length);
  // A drive's root keeps its separator; every other folder is named without one.
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return full;
}
