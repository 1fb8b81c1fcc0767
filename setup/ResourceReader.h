#pragma once
// One of this program's RCDATA resources, read in pieces from the program's file, as NSIS
// reads its data: the pages of the image that hold the payload are never touched, so the
// working set does not grow with the payload. (The bytes read are checked by their digest:
// what the file holds at the program's path is trusted no more than any file.)
#include <windows.h>

#include <cstdint>
#include <string>

class TResourceReader {
public:
  // Raises ESetupError when the program has no such resource.
  explicit TResourceReader(const std::string& resourceName);
  TResourceReader(const TResourceReader&) = delete;
  TResourceReader& operator=(const TResourceReader&) = delete;

  DWORD Size() const { return FSize; }
  // Whether the bytes come from the program's file (they come from the image only when the file
  // cannot be opened, or does not hold them where the image's headers say).
  bool FromFile() const { return FFromFile; }
  // The next bytes, at most `capacity` of them, into `buffer`: how many; 0 at the end. Raises
  // ESetupError when they cannot be read.
  DWORD Read(char* buffer, DWORD capacity);

private:
  const char* FData = nullptr;  // in the image: read from there when the file cannot be
  DWORD FSize = 0;
  DWORD FDone = 0;
  bool FFromFile = false;
  std::uint32_t FFileOffset = 0;
};
