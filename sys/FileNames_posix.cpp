/*
 * Answers existence and size questions with stat, which follows symbolic links; any stat failure
 * counts as no file or folder.
 */
#include "FileNames.h"

#include <sys/stat.h>

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::uint64_t FileSizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) ? std::uint64_t(info.st_size) : 0;
}

bool FolderExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
