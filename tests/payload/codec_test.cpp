// The eight codec libraries load and answer their version function; the two MP3
// encoders export the same names.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "PayloadTestSupport.h"
#include "mp3enc.h"

namespace {

// A codec library's file, the name its version string starts with, and the export that returns
// that string.
struct CodecCase {
  const wchar_t* file;
  const char* name;
  const char* versionExport;
};

// encpal and lame_enc both answer through beVersionText; each of the others has a version export
// named after its library.
const CodecCase Codecs[] = {
    {L"encpal.dll", "encpal", "beVersionText"},
    {L"lame_enc.dll", "lame_enc", "beVersionText"},
    {L"libFLAC.dll", "libFLAC", "FLAC__version_string"},
    {L"libgain.dll", "libgain", "gain_version_string"},
    {L"ogg.dll", "ogg", "ogg_version_string"},
    {L"vorbis.dll", "vorbis", "vorbis_version_string"},
    {L"vorbisenc.dll", "vorbisenc", "vorbis_encode_version_string"},
    {L"vorbisfile.dll", "vorbisfile", "ov_version_string"},
};

// The names in the export directory of a loaded module.
std::set<std::string> ExportedNames(HMODULE module) {
  // Reads the PE headers of the mapped image: the DOS header's e_lfanew leads to the NT headers,
  // whose export data directory gives the export table.
  std::set<std::string> names;
  auto base = reinterpret_cast<const BYTE*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // A module without an export directory has no names, so the empty set is returned.
  if (directory.Size == 0) return names;
  auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  // In a loaded image the addresses are relative to the module base, so each is added to base;
  // AddressOfNames holds the address of each exported name.
  auto nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
  return names;
}

TEST(Codecs, EachLoadsAndNamesItsVersion) {
  for (const CodecCase& codec : Codecs) {
    HMODULE module = LoadLibraryW(PayloadPath(codec.file).c_str());
    ASSERT_NE(nullptr, module) << codec.name;
    auto version = reinterpret_cast<const char* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, codec.versionExport)));
    ASSERT_NE(nullptr, version) << codec.name;
    EXPECT_EQ(std::string(codec.name) + " 4.5.0.0", version());
    // GetProcAddress already found the export; this also checks that its name is in the export
    // directory's name table.
    EXPECT_EQ(1u, ExportedNames(module).count(codec.versionExport)) << codec.name;
    FreeLibrary(module);
  }
}

TEST(Codecs, BothMp3EncodersExportTheSameNames) {
  HMODULE encpal = LoadLibraryW(PayloadPath(L"encpal.dll").c_str());
  HMODULE lame = LoadLibraryW(PayloadPath(L"lame_enc.dll").c_str());
  ASSERT_NE(nullptr, encpal);
  ASSERT_NE(nullptr, lame);
  // The set must match exactly, so any extra export from either library fails the test.
  const std::set<std::string> expected = {"beVersion", "beVersionText"};
  EXPECT_EQ(expected, ExportedNames(encpal));
  EXPECT_EQ(expected, ExportedNames(lame));

  // beVersion fills a BE_VERSION structure that the caller provides.
  auto fill = reinterpret_cast<void (*)(BE_VERSION*)>(reinterpret_cast<void*>(GetProcAddress(lame, "beVersion")));
  ASSERT_NE(nullptr, fill);
  BE_VERSION version = {};
  fill(&version);
  EXPECT_EQ(4, version.majorVersion);
  EXPECT_EQ(5, version.minorVersion);
  EXPECT_STREQ("lame_enc", version.name);
  fill(nullptr);  // ignored
  // Both libraries were loaded in this test, so both are freed here.
  FreeLibrary(encpal);
  FreeLibrary(lame);
}

}  // namespace
