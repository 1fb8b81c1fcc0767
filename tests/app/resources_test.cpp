// What REzezuSetup.exe carries besides the wizard: version information, the program icon
// and the manifest. The program's path comes in REZEZU_SETUP_EXE.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads the setup program as data only, so its resources can be read without running any of its
// code. A missing REZEZU_SETUP_EXE or a file that will not load fails SetUp, and the test body is
// skipped.
class ProgramResources : public ::testing::Test {
protected:
  void SetUp() override {
    const char* path = std::getenv("REZEZU_SETUP_EXE");
    ASSERT_NE(path, nullptr);
    exe = path;
    // With both flags the file is mapped for resource lookups only, and its entry point is never
    // called.
    module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  // Returns the resource's raw bytes, or an empty string when no resource of that name and type
  // exists. Tests can therefore check for absence with empty() or for content by size.
  std::string Resource(LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return {};
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(bytes, SizeofResource(module, found));
  }
  std::string exe;
  HMODULE module = nullptr;
};

TEST_F(ProgramResources, VersionInformation) {
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(5, 4));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(5, 4));
  auto text = [&](const char* name) {
    char* value = nullptr;
    UINT chars = 0;
    // Texts are read from one fixed language-and-code-page block. If the strings are stored under
    // another block, the lookup fails and every text comes back empty.
    std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars)) return std::string();
    return std::string(value);
  };
  EXPECT_EQ(text("FileVersion"), "4.5.0.0");
  EXPECT_EQ(text("ProductVersion"), "4.5.0.0");
  EXPECT_EQ(text("FileDescription"), "Record Palvo Calls and do more");
  EXPECT_EQ(text("InternalName"), "REzezuSetup.exe");
  EXPECT_EQ(text("CompanyName"), RZ_PRODUCT_WEBSITE);
  EXPECT_EQ(text("Comments"), RZ_PRODUCT_WEBSITE);
}

TEST_F(ProgramResources, MainIconHasItsFiveImages) {
#pragma pack(push, 2)
  // One entry of an icon group directory. Packing to 2 keeps it at 14 bytes, so entries can be
  // copied straight from the resource. They follow a 6-byte header whose count sits at byte 4.
  struct TGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  const std::string group = Resource("MAINICON", MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
  ASSERT_GE(group.size(), 6u);
  const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
  ASSERT_EQ(count, 5);
  std::vector<std::string> seen;
  for (WORD i = 0; i < count; ++i) {
    TGroupEntry entry;
    memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    const std::string image = Resource(MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3) /* RT_ICON */);
    ASSERT_EQ(image.size(), entry.bytes);
    // A width byte of 0 stands for 256 pixels.
    const int side = entry.width ? entry.width : 256;
    // An image that begins with the PNG signature is stored compressed rather than as a bitmap,
    // and gets the " png" mark.
    const bool png = image.compare(0, 4, "\x89PNG") == 0;
    seen.push_back(std::to_string(side) + "x" + std::to_string(entry.bitCount) + (png ? " png" : ""));
  }
  // Sorting makes the check independent of the order of entries in the group. Because the strings
  // are compared as text, "16x32" sorts before "16x8".
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"16x32", "16x8", "256x32 png", "32x32", "32x8"}));
}

TEST_F(ProgramResources, ManifestAsksForAdministratorRights) {
  const std::string manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
  // The level and uiAccess must appear together in this exact spelling. Any other attribute order
  // or spacing fails the search.
  EXPECT_NE(manifest.find("level=\"requireAdministrator\" uiAccess=\"false\""), std::string::npos);
  EXPECT_NE(manifest.find("name=\"REzezu.Recorder\" version=\"4.2.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

TEST_F(ProgramResources, PicturesAndLanguageFiles) {
  // The size floors only show that real picture data is there. The language files just have to be
  // non-empty.
  EXPECT_GT(Resource("BANNER", "JPEG").size(), 1000u);
  EXPECT_GT(Resource("PAGEICON", "JPEG").size(), 500u);
  EXPECT_FALSE(Resource("LANG_EN", "USRFILE").empty());
  EXPECT_FALSE(Resource("LANG_CZ", "USRFILE").empty());
}

}  // namespace
