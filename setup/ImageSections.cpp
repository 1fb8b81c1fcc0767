/*
 * Finds where an image range lies in the file by scanning the sections in order. It takes the
 * first section whose file-backed bytes hold the whole range.
 */
#include "ImageSections.h"

bool FileOffsetOfRange(const std::vector<TImageSection>& sections, std::uint32_t rva, std::uint32_t size,
                       std::uint32_t& offset) {
  const std::uint64_t begin = rva, end = begin + size;
  for (const TImageSection& section : sections) {
    const std::uint64_t start = section.virtualAddress;
    // The file-backed length is the smaller of the raw and virtual sizes, or the raw size when the
    // virtual size is 0. For example, a section with virtual address 0x1000, virtual size 0x800,
    // raw pointer 0x600 and raw size 0x400 maps rva 0x1100, size 0x10 to offset 0x700.
    const std::uint64_t inFile = section.rawSize < section.virtualSize || section.virtualSize == 0
                                     ? section.rawSize
                                     : section.virtualSize;
    if (begin < start || end > start + inFile) continue;
    const std::uint64_t at = section.rawPointer + (begin - start);
    // The arithmetic is 64-bit, so neither rva + size nor the file offset can wrap around.
    if (at + size > 0xFFFFFFFFull) return false;
    offset = static_cast<std::uint32_t>(at);
    return true;
  }
  return false;
}
