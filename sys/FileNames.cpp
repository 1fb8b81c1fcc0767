/*
 * Path-name helpers that find separators, dots and the final character by code-page characters
 * rather than by bytes.
 */
#include "FileNames.h"

#include "TUtils.h"

std::string JoinPath(const std::string& folder, const std::string& name, const TAnsiCodePage& codePage) {
  if (EndsWithCharacter(folder, '\\', codePage)) return folder + name;
  return folder + "\\" + name;
}

void SplitExtension(const std::string& path, std::string& stem, std::string& extension,
                    const TAnsiCodePage& codePage) {
  const std::size_t componentStart = FindLastCharacterOf(path, "\\/:", codePage);
  const std::size_t dot = FindLastCharacterOf(path, ".", codePage);
  // A dot before the last separator belongs to a folder name: "C:\v1.2\readme" stays whole as the
  // stem and gets no extension.
  if (dot == std::string::npos || (componentStart != std::string::npos && dot < componentStart)) {
    stem = path;
    extension.clear();
  } else {
    stem = path.substr(0, dot);
    extension = path.substr(dot);
  }
}

std::string FolderOfFile(const std::string& path, const TAnsiCodePage& codePage) {
  const std::size_t separator = FindLastCharacterOf(path, "\\/", codePage);
  // The separator stays: "C:\dir\f.txt" gives "C:\dir\", and "C:\f" gives "C:\".
  return separator == std::string::npos ? std::string(".") : path.substr(0, separator + 1);
}

std::string TUtils::UniqueFileName(const std::string& path) {
  std::string candidate = path;
  std::string stem, extension;
  SplitExtension(path, stem, extension);
  // Starts with the path itself, then tries "a(0).txt", "a(1).txt" and so on until a name does not
  // exist.
  for (int n = 0; FileExists(candidate); ++n) {
    candidate = stem + "(" + std::to_string(n) + ")" + extension;
  }
  return candidate;
}

std::string ProgramFolderPath(const std::string& programFilesFolder, const std::string& productName) {
  return programFilesFolder + "\\" + productName;
}
