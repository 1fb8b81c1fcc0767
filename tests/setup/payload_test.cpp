#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "SetupError.h"
#include "TUtils.h"

TEST(SaveResourceToFile, WritesTheResourceByteForByte) {
  std::string folder = FreshFolder("save_plain");
  for (const char* name : {"ACCPAL", "LIBFLAC", "ogg"}) {
    std::string path = folder + "\\" + name + ".bin";
    TUtils::SaveResourceToFile(name, path);
    std::string expected = ResourceBytes(name);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(ReadWholeFile(path), expected) << name;
  }
}

TEST(SaveResourceToFile, ReplacesALongerFileCompletely) {
  std::string path = FreshFolder("save_shorter") + "\\ogg.dll";
  std::string resource = ResourceBytes("OGG");
  WriteWholeFile(path, std::string(resource.size() * 3 + 1000, 'x'));
  TUtils::SaveResourceToFile("OGG", path);
  EXPECT_EQ(ReadWholeFile(path), resource);
}

TEST(SaveResourceToFile, MissingResourceRaisesAndCreatesNoFile) {
  std::string path = FreshFolder("save_missing") + "\\nothing.dll";
  EXPECT_THROW(TUtils::SaveResourceToFile("NO_SUCH_PAYLOAD", path), ESetupError);
  EXPECT_FALSE(PathExists(path));
}

TEST(SaveResourceToFile, MissingFolderRaisesAndCreatesNoFolder) {
  std::string folder = FreshFolder("save_nofolder") + "\\not_there";
  EXPECT_THROW(TUtils::SaveResourceToFile("OGG", folder + "\\ogg.dll"), ESetupError);
  EXPECT_FALSE(PathExists(folder));
}

TEST(SaveResourceToFile, FileHeldByAnotherProcessRaisesAndStaysUnchanged) {
  std::string path = FreshFolder("save_held") + "\\lame_enc.dll";
  WriteWholeFile(path, "old library");
  THolder holder(path);
  ASSERT_TRUE(holder.Holding());
  EXPECT_THROW(TUtils::SaveResourceToFile("LAME_ENC", path), ESetupError);
  holder.Release();
  EXPECT_EQ(ReadWholeFile(path), "old library");
}
