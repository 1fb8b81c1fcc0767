#pragma once
// Where the bytes of a loaded program image lie in the program's file: plain C++ over the
// image's section table, which the Windows side reads from the image's own headers.
#include <cstdint>
#include <vector>

struct TImageSection {
  std::uint32_t virtualAddress;  // where the section starts in the image (relative to its base)
  std::uint32_t virtualSize;
  std::uint32_t rawPointer;      // where its bytes start in the file
  std::uint32_t rawSize;         // how many of them the file holds
};

// The file offset of the image's bytes from `rva` to `rva + size`; false unless they lie whole
// within the bytes one section has in the file (a range reaching into what the loader only
// zero-fills, or across sections, has no one place in the file).
bool FileOffsetOfRange(const std::vector<TImageSection>& sections, std::uint32_t rva, std::uint32_t size,
                       std::uint32_t& offset);
