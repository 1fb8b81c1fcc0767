/*
 * Tests how the test program's payload resources become files. WriteResourceToNewFile reads a
 * resource from the program's file and checks it against the recorded digest and size. When they
 * differ it throws EDamagedPayload, leaves no file and reports the damage. PayloadIsComplete
 * checks only that each resource is present and has its recorded size. TUtils::SaveResourceToFile
 * writes a resource over a target and throws ESetupError when the resource or folder is missing or
 * the target is held, read-only or a folder, leaving the target as it was. TRecordInUse swaps the
 * record used for checking for the life of one object.
 */
#include <gtest/gtest.h>

#include <set>

#include "EngineTestSupport.h"
#include "Payload.h"
#include "PayloadRecord.h"
#include "ResourceReader.h"
#include "SetupError.h"
#include "Sha256.h"
#include "TUtils.h"

namespace {

// The names in a folder, so that a new file left beside the target shows.
std::set<std::string> FolderEntries(const std::string& folder) {
  // Lists every entry except "." and ".."; a folder that cannot be listed gives an empty set.
  std::set<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = entry.cFileName;
    if (name != "." && name != "..") names.insert(name);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return names;
}

// Another record in use for the life of the object; then the test program's own again.
class TRecordInUse {
public:
  // UseRecordedPayload is handed FTable's data pointer, so the table lives in this object while it
  // is in use; copying is deleted so no copy can leave that pointer aimed at a destroyed vector.
  explicit TRecordInUse(std::vector<TPayloadHash> table) : FTable(std::move(table)) {
    UseRecordedPayload(FTable.data(), FTable.size());
  }
  // Puts the test program's own record back, so later tests are checked against it again.
  ~TRecordInUse() { UseRecordedPayload(TestPayloadRecord(), TestPayloadRecordCount()); }
  TRecordInUse(const TRecordInUse&) = delete;
  TRecordInUse& operator=(const TRecordInUse&) = delete;

private:
  std::vector<TPayloadHash> FTable;
};

}  // namespace

// A payload file is read once, from the program's file, and checked as it passes.
TEST(WriteResourceToNewFile, WritesTheRecordedBytesReadFromTheProgramsFile) {
  const std::string bytes = ResourceBytes("LARGE");
  // 2u << 20 is 2,097,152 bytes; the resource must be larger so that reading and checking span
  // several pieces.
  ASSERT_GT(bytes.size(), 2u << 20) << "more than two pieces";
  const std::string digest = Sha256Hex(bytes.data(), bytes.size());
  // The record holds exactly this resource's digest and size, so the write must pass the check.
  const TRecordInUse record({{"LARGE", digest.c_str(), static_cast<unsigned long>(bytes.size())}});
  // FromFile being true shows the reader takes its bytes from the program's file on disk.
  EXPECT_TRUE(TResourceReader("LARGE").FromFile()) << "read from the image in memory";
  const std::string path = FreshFolder("new_recorded") + "\\large.bin";
  WriteResourceToNewFile("LARGE", path);
  EXPECT_TRUE(ReadWholeFile(path) == bytes) << "the file differs from the resource";
}

// Bytes that are not the recorded ones are damage, however they differ: the file goes again.
TEST(WriteResourceToNewFile, BytesOtherThanRecordedAreDamageAndLeaveNoFile) {
  const std::string bytes = ResourceBytes("LARGE");
  std::string digest = Sha256Hex(bytes.data(), bytes.size());
  std::string otherDigest = digest;
  // Switching only the first hex digit between '0' and '1' gives a digest that differs from the
  // true one whatever that digit was.
  otherDigest[0] = otherDigest[0] == '0' ? '1' : '0';
  const auto size = static_cast<unsigned long>(bytes.size());
  const struct {
    const char* name;
    std::vector<TPayloadHash> record;
  } cases[] = {
      {"another digest", {{"LARGE", otherDigest.c_str(), size}}},
      {"another size", {{"LARGE", digest.c_str(), size + 1}}},
      {"no record of it", {{"OGG", digest.c_str(), size}}},
  };
  // Each case installs its own record and gets a fresh folder; after the throw the folder must be
  // empty and the damage reported.
  for (const auto& c : cases) {
    const TRecordInUse record(c.record);
    const std::string folder = FreshFolder("new_damaged");
    EXPECT_THROW(WriteResourceToNewFile("LARGE", folder + "\\large.bin"), EDamagedPayload) << c.name;
    EXPECT_EQ(FolderEntries(folder), std::set<std::string>{}) << c.name << ": a file was left";
    EXPECT_TRUE(PayloadDamageFound()) << c.name;
  }
}

// Before anything is written, what shows without reading the payload: each file's resource
// there, with its recorded size.
TEST(PayloadIsComplete, EveryFileHasItsResourceOfTheRecordedSize) {
  EXPECT_TRUE(PayloadIsComplete()) << "the test program's own record";
  // own copies the test program's twelve records. One variant raises the size of the record at
  // index 5 by one, and the other drops the last record.
  const std::vector<TPayloadHash> own(TestPayloadRecord(), TestPayloadRecord() + TestPayloadRecordCount());
  ASSERT_EQ(own.size(), 12u);
  std::vector<TPayloadHash> otherSize = own;
  otherSize[5].size += 1;
  std::vector<TPayloadHash> oneMissing(own.begin(), own.end() - 1);
  // Either change alone must make the payload count as incomplete, even though no bytes are read.
  for (const auto& record : {otherSize, oneMissing}) {
    const TRecordInUse inUse(record);
    EXPECT_FALSE(PayloadIsComplete());
  }
}

TEST(SaveResourceToFile, WritesTheResourceByteForByte) {
  std::string folder = FreshFolder("save_plain");
  // Windows matches resource names without regard to case, so "ogg" finds the same resource that
  // other tests name "OGG".
  for (const char* name : {"ACCPAL", "LIBFLAC", "ogg"}) {
    std::string path = folder + "\\" + name + ".bin";
    TUtils::SaveResourceToFile(name, path);
    std::string expected = ResourceBytes(name);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(ReadWholeFile(path), expected) << name;
  }
  // Only the three targets may remain, so any temporary file made beside a target must be gone.
  EXPECT_EQ(FolderEntries(folder), (std::set<std::string>{"ACCPAL.bin", "LIBFLAC.bin", "ogg.bin"}))
      << "nothing is left beside the written files";
}

TEST(SaveResourceToFile, WritesAResourceLargerThanOnePieceByteForByte) {
  std::string folder = FreshFolder("save_large");
  std::string path = folder + "\\large.bin";
  const std::string expected = ResourceBytes("LARGE");
  ASSERT_GT(expected.size(), 2u << 20);
  TUtils::SaveResourceToFile("LARGE", path);
  EXPECT_TRUE(ReadWholeFile(path) == expected) << "the file differs from the resource";
}

TEST(SaveResourceToFile, ReplacesALongerFileCompletely) {
  std::string folder = FreshFolder("save_shorter");
  std::string path = folder + "\\ogg.dll";
  std::string resource = ResourceBytes("OGG");
  // The old file is three times the resource plus 1000 bytes, so a write that did not cut off the
  // end would leave old bytes after the new ones.
  WriteWholeFile(path, std::string(resource.size() * 3 + 1000, 'x'));
  TUtils::SaveResourceToFile("OGG", path);
  EXPECT_EQ(ReadWholeFile(path), resource);
  EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"ogg.dll"});
}

TEST(SaveResourceToFile, ReplacesAShorterFileAgainAndAgain) {
  std::string folder = FreshFolder("save_again");
  std::string path = folder + "\\vorbis.dll";
  WriteWholeFile(path, "old");
  // Three runs over the same path must still leave one file holding exactly the resource.
  for (int run = 0; run < 3; ++run) TUtils::SaveResourceToFile("VORBIS", path);
  EXPECT_EQ(ReadWholeFile(path), ResourceBytes("VORBIS"));
  EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"vorbis.dll"});
}

TEST(SaveResourceToFile, WritesIntoTheRootOfADrive) {
  // The new file goes beside the target: in the root itself, not in the drive's current folder.
  const std::string path = "C:\\rz_root_payload.dll";
  // Deleted first so that a file left by an earlier run cannot pass the check.
  DeleteFileA(path.c_str());
  TUtils::SaveResourceToFile("LIBGAIN", path);
  EXPECT_EQ(ReadWholeFile(path), ResourceBytes("LIBGAIN"));
  DeleteFileA(path.c_str());
}

TEST(SaveResourceToFile, MissingResourceRaisesAndCreatesNoFile) {
  std::string folder = FreshFolder("save_missing");
  EXPECT_THROW(TUtils::SaveResourceToFile("NO_SUCH_PAYLOAD", folder + "\\nothing.dll"), ESetupError);
  EXPECT_TRUE(FolderEntries(folder).empty());
}

TEST(SaveResourceToFile, MissingFolderRaisesAndCreatesNoFolder) {
  std::string folder = FreshFolder("save_nofolder") + "\\not_there";
  // The missing folder must not be created along the way.
  EXPECT_THROW(TUtils::SaveResourceToFile("OGG", folder + "\\ogg.dll"), ESetupError);
  EXPECT_FALSE(PathExists(folder));
}

TEST(SaveResourceToFile, FileHeldByAnotherProcessRaisesAndStaysUnchanged) {
  std::string folder = FreshFolder("save_held");
  std::string path = folder + "\\lame_enc.dll";
  WriteWholeFile(path, "old library");
  // THolder keeps the file open in another process until Release is called.
  THolder holder(path);
  ASSERT_TRUE(holder.Holding());
  EXPECT_THROW(TUtils::SaveResourceToFile("LAME_ENC", path), ESetupError);
  // The new file written beside the target must be removed when the replacement fails.
  EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"lame_enc.dll"}) << "the new file is removed";
  holder.Release();
  EXPECT_EQ(ReadWholeFile(path), "old library");

  // Once it is let go, the file is replaced.
  TUtils::SaveResourceToFile("LAME_ENC", path);
  EXPECT_EQ(ReadWholeFile(path), ResourceBytes("LAME_ENC"));
}

TEST(SaveResourceToFile, ReadOnlyFileRaisesAndStaysUnchanged) {
  std::string folder = FreshFolder("save_readonly");
  std::string path = folder + "\\encpal.dll";
  WriteWholeFile(path, "old encoder");
  // The read-only attribute must stop the write and must still be set afterwards.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(TUtils::SaveResourceToFile("ENCPAL", path), ESetupError);
  EXPECT_EQ(ReadWholeFile(path), "old encoder");
  EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"encpal.dll"});
  // Cleared at the end so the file is not left read-only.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaveResourceToFile, FolderInPlaceOfTheFileRaisesAndStays) {
  std::string folder = FreshFolder("save_folder_target");
  std::string path = folder + "\\libgain.dll";
  // A folder with a file inside stands where the target would go; both must survive the failed
  // save.
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  WriteWholeFile(path + "\\inside.txt", "kept");
  EXPECT_THROW(TUtils::SaveResourceToFile("LIBGAIN", path), ESetupError);
  EXPECT_EQ(ReadWholeFile(path + "\\inside.txt"), "kept");
  EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"libgain.dll"});
}
