/*
 * Tests the TUtils shortcut makers against shell folders that the fixture points into a fresh
 * folder for each test, reading every link back with ReadShellLink. It covers program group links
 * and their working folders, reuse of an existing group, and desktop and Quick Launch links. It
 * also checks the folder each location number picks and that the makers work where COM is already
 * initialised. The cases where nothing may be made are a missing Desktop value, location numbers
 * with no folder, a missing Programs folder and a missing Quick Launch folder.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ShellLinks.h"
#include "TUtils.h"

namespace {

const char* const RecorderPath = "C:\\Program Files\\Quorvel Palvo Recorder\\PalvoRecorder.exe";
const char* const RecorderFolder = "C:\\Program Files\\Quorvel Palvo Recorder\\";

// Points the user's shell folders at fresh folders of this test; Quick Launch is left
// missing, as in a fresh profile.
class ShellLinks : public ::testing::Test {
protected:
  void SetUp() override {
    // Naming the folder after the running test keeps each test's shell folders apart.
    root = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only these five values are redirected; Quick Launch lies under AppData and is left
    // uncreated.
    for (const char* value : {"Desktop", "SendTo", "Start Menu", "Programs", "AppData"}) {
      std::string folder = root + "\\" + value;
      CreateDirectoryA(folder.c_str(), nullptr);
      SetShellFolder(value, folder);
    }
  }
  std::string Folder(const char* value) const { return root + "\\" + value; }
  // The program group is a folder directly under the redirected Programs folder.
  std::string Group() const { return Folder("Programs") + "\\Quorvel Palvo Recorder"; }
  std::string QuickLaunch() const { return Folder("AppData") + "\\Microsoft\\Internet Explorer\\Quick Launch"; }

  std::string root;
};

}  // namespace

TEST_F(ShellLinks, ProgramGroupLinks) {
  struct Case {
    const char* name;
    std::string target;
    std::string workingFolder;
  } cases[] = {
      {"Quorvel Palvo Recorder", RecorderPath, RecorderFolder},
      {"Quorvel Recorder Website", "http://www.quorvel.com/palvo-recorder/", "http:"},
      {"Uninstall Quorvel Palvo Recorder", "", ""},  // its file could not be written
  };
  for (const Case& c : cases) {
    TUtils::CreateProgramGroupShortcut(c.name, c.target);
    TLinkInfo link = ReadShellLink(Group() + "\\" + c.name + ".lnk");
    ASSERT_TRUE(link.loaded) << c.name;
    // Targets that begin with "http" are not compared as paths; for them only the description,
    // working folder and arguments are checked.
    if (c.target.rfind("http", 0) != 0) {
      EXPECT_EQ(link.target, c.target) << c.name;
    }
    // Program group links end their description in a period, while desktop and Quick Launch links
    // end it in a blank.
    EXPECT_EQ(link.description, "Record Palvo Call and do more.") << c.name;
    // The working folder follows LinkWorkingFolder: "http:" for the web target and empty text for
    // the empty one.
    EXPECT_EQ(link.workingFolder, c.workingFolder) << c.name;
    EXPECT_EQ(link.arguments, "") << c.name;
  }
}

TEST_F(ShellLinks, ExistingProgramGroupIsReusedAndLinksReplaced) {
  CreateDirectoryA(Group().c_str(), nullptr);
  // A stale file in the link's place must be overwritten, and an unrelated file in the group must
  // survive.
  WriteWholeFile(Group() + "\\Quorvel Palvo Recorder.lnk", "stale");
  WriteWholeFile(Group() + "\\readme.txt", "kept");
  TUtils::CreateProgramGroupShortcut("Quorvel Palvo Recorder", RecorderPath);
  EXPECT_EQ(ReadShellLink(Group() + "\\Quorvel Palvo Recorder.lnk").target, RecorderPath);
  EXPECT_EQ(ReadWholeFile(Group() + "\\readme.txt"), "kept");
}

TEST_F(ShellLinks, DesktopLinkEndsItsDescriptionInABlank) {
  TUtils::CreateDesktopShortcut(RecorderPath);
  TLinkInfo link = ReadShellLink(Folder("Desktop") + "\\Quorvel Palvo Recorder.lnk");
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.target, RecorderPath);
  EXPECT_EQ(link.description, "Record Palvo Call and do more ");
  EXPECT_EQ(link.workingFolder, RecorderFolder);
}

TEST_F(ShellLinks, QuickLaunchOnlyIntoAnExistingFolder) {
  TUtils::CreateQuickLaunchShortcut(RecorderPath);
  // With no Quick Launch folder, nothing is made on the way to it, not even the Microsoft folder
  // under AppData.
  EXPECT_FALSE(PathExists(QuickLaunch()));
  EXPECT_FALSE(PathExists(Folder("AppData") + "\\Microsoft"));

  // Only once all three levels exist does the second call put the link in Quick Launch.
  for (const char* part : {"\\Microsoft", "\\Microsoft\\Internet Explorer", "\\Microsoft\\Internet Explorer\\Quick Launch"})
    CreateDirectoryA((Folder("AppData") + part).c_str(), nullptr);
  TUtils::CreateQuickLaunchShortcut(RecorderPath);
  TLinkInfo link = ReadShellLink(QuickLaunch() + "\\Quorvel Palvo Recorder.lnk");
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.target, RecorderPath);
  EXPECT_EQ(link.description, "Record Palvo Call and do more ");
}

TEST_F(ShellLinks, EachLocationUsesItsShellFolder) {
  struct Case {
    int location;
    std::string folder;
  } cases[] = {
      {slDesktop, Folder("Desktop")},
      {slSendTo, Folder("SendTo")},
      {slStartMenu, Folder("Start Menu")},
      {slPrograms, Group()},
  };
  for (const Case& c : cases) {
    // For slPrograms the link goes into the program group, not into Programs itself.
    TUtils::CreateShellLink(RecorderPath, "where", "", "Location test", c.location);
    EXPECT_TRUE(ReadShellLink(c.folder + "\\Location test.lnk").loaded) << c.location;
  }
}

// Where a link without a folder would land if the empty folder were not caught: the
// root of the current drive.
TEST_F(ShellLinks, NoFolderMakesNoLink) {
  // With root as the current folder, a link written to a path with no folder would show up in
  // root.
  SetCurrentDirectoryA(root.c_str());
  DeleteShellFolder("Desktop");
  TUtils::CreateDesktopShortcut(RecorderPath);
  EXPECT_FALSE(PathExists("C:\\Quorvel Palvo Recorder.lnk"));
  EXPECT_FALSE(PathExists(root + "\\Quorvel Palvo Recorder.lnk"));

  // 0, 6 and 7 serve as location numbers that must neither throw nor produce a link anywhere.
  for (int location : {0, 6, 7}) {
    EXPECT_NO_THROW(TUtils::CreateShellLink(RecorderPath, "d", "", "Nowhere", location));
    EXPECT_FALSE(PathExists("C:\\Nowhere.lnk")) << location;
    EXPECT_FALSE(PathExists(root + "\\Nowhere.lnk")) << location;
  }
  // No .lnk file may appear in any redirected folder either.
  for (const char* value : {"Desktop", "SendTo", "Start Menu", "Programs", "AppData"}) {
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((Folder(value) + "\\*.lnk").c_str(), &entry);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << value;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
}

// The program group is made one level deep only: under a missing "Programs" folder
// neither the group nor a link appears, and nothing is raised.
TEST_F(ShellLinks, MissingProgramsFolderMakesNothing) {
  std::string missing = root + "\\gone\\Programs";
  SetShellFolder("Programs", missing);
  EXPECT_NO_THROW(TUtils::CreateProgramGroupShortcut("Quorvel Palvo Recorder", RecorderPath));
  // root\gone still missing shows that neither the Programs path nor the group was created.
  EXPECT_FALSE(PathExists(root + "\\gone"));
}

TEST_F(ShellLinks, WorksWhereCOMIsAlreadyInitialised) {
  // The thread already holds a COM initialisation while the shortcut is made, and the link must
  // still be written.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  TUtils::CreateDesktopShortcut(RecorderPath);
  CoUninitialize();
  EXPECT_TRUE(ReadShellLink(Folder("Desktop") + "\\Quorvel Palvo Recorder.lnk").loaded);
}
