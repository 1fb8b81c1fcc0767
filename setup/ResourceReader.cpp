/*
 * Reads a resource's bytes without touching the image's pages. The resource is located in the
 * loaded image, its address is turned into an offset in the program's own file through the section
 * table, and that file is then read at explicit offsets. When the file cannot be opened or the
 * range does not map, it copies from the mapped image instead. The file handle and the section
 * table are each built once per process and shared by every reader.
 */
#include "ResourceReader.h"

#include <cstring>
#include <vector>

#include "FileNames.h"
#include "ImageSections.h"
#include "SetupError.h"

namespace {

// The program's file, open for reading as long as the process lives; INVALID_HANDLE_VALUE when
// it cannot be opened.
HANDLE OwnFile() {
  // Opened on first use only; a failed open is kept too, so every later reader falls back to the
  // image.
  static const HANDLE file = [] {
    const std::wstring path = OwnProgramPath();
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  }();
  return file;
}

// The section table of this program's image, from its headers in memory (read once).
const std::vector<TImageSection>& OwnSections() {
  // Taken from the headers the loader mapped, so the file itself is not parsed.
  static const std::vector<TImageSection> sections = [] {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    std::vector<TImageSection> table;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
      table.push_back({section->VirtualAddress, section->Misc.VirtualSize, section->PointerToRawData,
                       section->SizeOfRawData});
    return table;
  }();
  return sections;
}

}  // namespace

TResourceReader::TResourceReader(const std::string& resourceName) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceA(module, resourceName.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (resource == nullptr) throw ESetupError("Resource not found: " + resourceName);
  FSize = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  FData = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  // An empty resource may lack a data pointer; only a non-empty one must have one.
  if (FData == nullptr && FSize != 0) throw ESetupError("Resource not readable: " + resourceName);
  // Only the resource's place is taken from the image: its bytes come from the file.
  const auto rva = static_cast<std::uint32_t>(reinterpret_cast<const BYTE*>(FData) -
                                              reinterpret_cast<const BYTE*>(module));
  // When either part fails, FFromFile stays false and Read copies from FData.
  FFromFile = OwnFile() != INVALID_HANDLE_VALUE && FileOffsetOfRange(OwnSections(), rva, FSize, FFileOffset);
}

DWORD TResourceReader::Read(char* buffer, DWORD capacity) {
  // Example: a 3 MiB resource read through a 1 MiB buffer yields 1, 1 and 1 MiB, then 0.
  const DWORD count = FSize - FDone < capacity ? FSize - FDone : capacity;
  if (count == 0) return 0;
  if (FFromFile) {
    // Each read names its own offset instead of relying on the shared handle's position.
    OVERLAPPED at{};
    at.Offset = FFileOffset + FDone;
    DWORD read = 0;
    // A short read counts as a failure.
    if (!ReadFile(OwnFile(), buffer, count, &read, &at) || read != count)
      throw ESetupError("Cannot read the setup's own file");
  } else {
    std::memcpy(buffer, FData + FDone, count);
  }
  FDone += count;
  return count;
}
