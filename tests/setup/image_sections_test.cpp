// Where a resource of the loaded program lies in its file: only a range the file holds whole,
// in one section, has a place there.
#include <gtest/gtest.h>

#include "ImageSections.h"

namespace {

TEST(ImageSections, ARangeHasAPlaceInTheFileOnlyWhereOneSectionHoldsItWhole) {
  // As a linker lays out a program: .text, .data (partly zero-filled), .rsrc moved to a page.
  const std::vector<TImageSection> sections = {
      {0x1000, 0x4974, 0x400, 0x4A00},
      {0x6000, 0x2000, 0x4E00, 0x200},
      {0x8000, 0x3000, 0x6000, 0x3000},
  };
  const struct {
    const char* name;
    std::uint32_t rva, size;
    bool placed;
    std::uint32_t offset;
  } cases[] = {
      {"the start of a section", 0x8000, 0x10, true, 0x6000},
      {"inside a section", 0x8123, 0x100, true, 0x6123},
      {"up to the section's end", 0xA000, 0x1000, true, 0x8000},
      {"an empty range", 0x8010, 0, true, 0x6010},
      {"past the section's end", 0xA000, 0x1001, false, 0},
      {"into the zeros the loader adds", 0x6100, 0x200, false, 0},
      {"across two sections", 0x5900, 0x1000, false, 0},
      {"before every section", 0x10, 0x10, false, 0},
      {"after every section", 0xB000, 0x10, false, 0},
      {"a size that wraps", 0x8000, 0xFFFFFFFF, false, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t offset = 0;
    EXPECT_EQ(FileOffsetOfRange(sections, c.rva, c.size, offset), c.placed) << c.name;
    if (c.placed) {
      EXPECT_EQ(offset, c.offset) << c.name;
    }
  }
}

}  // namespace
