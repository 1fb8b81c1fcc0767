// An installation for all users (/ALLUSERS, or as LocalSystem): the links in the all-users
// folders, nothing in the installing account's settings or profile, the choices as the machine's
// defaults, which each user's recorder takes at its first start; the uninstaller removes what
// is the machine's and keeps what is each user's; an upgrade keeps the kind it finds.
#include "EndToEnd.h"

#include <shlobj.h>
#include <sddl.h>

using namespace std::chrono_literals;

namespace {

const wchar_t DefaultsKey[] = L"Software\\Quorvel\\Palvo Recorder\\Defaults";
const wchar_t EntryKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}";

std::wstring CommonFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

bool KeyExists(HKEY root, const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class AllUsers : public EndToEnd {
protected:
  void SetUp() override {
    EndToEnd::SetUp();
    // No record folder of the user's yet: whoever makes them is seen.
    RemoveDirectoryW(RecordFolder().c_str());
    RemoveDirectoryW(OfflineRecordFolder().c_str());
    ASSERT_FALSE(Exists(RecordFolder()));
  }
  int RunSetup(const std::wstring& arguments) {
    WindowDriver setup;
    if (!setup.Launch(options.setup, {}, arguments)) return -2;
    return setup.WaitForExit(60s);
  }
  // Starts the recorder hidden, as the user logs on and starts it, and ends it again.
  void StartAndEndTheRecorder() {
    WindowDriver recorder;
    ASSERT_TRUE(recorder.Launch(ProgramFolder() + L"\\PalvoRecorder.exe", {}, L"/hidden"));
    ASSERT_TRUE(WindowDriver::WaitUntil(RecorderRuns, 20s));
    WindowDriver quit;
    ASSERT_TRUE(quit.Launch(ProgramFolder() + L"\\PalvoRecorder.exe", {}, L"/quit"));
    EXPECT_EQ(quit.WaitForExit(30s), 0);
    EXPECT_EQ(recorder.WaitForExit(30s), 0);
  }
  static std::wstring RecordFolder() { return ShellFolder(L"Personal") + L"\\quorvel_record"; }
  static std::wstring OfflineRecordFolder() { return ShellFolder(L"Personal") + L"\\quorvel_offline"; }
  static std::wstring RecorderLink(const std::wstring& folder) { return folder + L"\\Quorvel Palvo Recorder.lnk"; }
};

TEST_F(AllUsers, EveryPerUserPartLandsWhereEachUserFindsIt) {
  // An earlier installation for all users chose FLAC: its defaults preset this one.
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, DefaultsKey, L"compressformat", REG_DWORD,
                            std::vector<BYTE>{3, 0, 0, 0}.data(), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, DefaultsKey, L"apppath", REG_SZ, L"C:\\Old", 14), ERROR_SUCCESS);
  ASSERT_EQ(RunSetup(L"/S /ALLUSERS /LOG=C:\\all.log"), 0);
  const std::string log = ReadFile(L"C:\\all.log");
  EXPECT_NE(log.find("The installation is for all users: /ALLUSERS"), std::string::npos);
  EXPECT_NE(log.find("No Quick Launch link: Quick Launch has no folder for all users"), std::string::npos);

  ExpectInstalledFiles();
  ExpectProgramGroup(CommonFolder(CSIDL_COMMON_PROGRAMS));
  EXPECT_TRUE(ReadLink(RecorderLink(CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY))).exists);
  EXPECT_FALSE(Exists(ShellFolder(L"Programs") + L"\\" + Product)) << "nothing in the user's folders";
  EXPECT_FALSE(ReadLink(RecorderLink(ShellFolder(L"Desktop"))).exists);
  EXPECT_FALSE(ReadLink(RecorderLink(ShellFolder(L"AppData") + L"\\Microsoft\\Internet Explorer\\Quick Launch")).exists);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SettingsKey)) << "nothing in the installing account's settings";
  EXPECT_FALSE(Exists(RecordFolder())) << "no record folder in the installing account's documents";
  EXPECT_EQ(UninstallEntryText(L"InstallScope"), L"machine");
  wchar_t apppath[MAX_PATH] = {};
  DWORD size = sizeof apppath;
  RegGetValueW(HKEY_LOCAL_MACHINE, DefaultsKey, L"apppath", RRF_RT_REG_SZ, nullptr, apppath, &size);
  EXPECT_EQ(apppath, ProgramFolder());

  // A user's first start: that user's settings and record folders.
  StartAndEndTheRecorder();
  EXPECT_EQ(SettingText(L"recordpath"), RecordFolder());
  EXPECT_EQ(SettingText(L"offrecordpath"), OfflineRecordFolder());
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder());
  EXPECT_EQ(SettingNumber(L"compressformat"), 3u) << "the audio format the installation chose";
  EXPECT_EQ(SettingText(L"hotkey"), L"l") << "the first-run values too";
  EXPECT_TRUE(Exists(RecordFolder()));
  EXPECT_TRUE(Exists(OfflineRecordFolder()));
  // A user who has settings keeps them.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKey, L"compressformat", REG_DWORD,
                            std::vector<BYTE>{2, 0, 0, 0}.data(), 4),
            ERROR_SUCCESS);
  const auto before = SettingsSnapshot();
  StartAndEndTheRecorder();
  EXPECT_TRUE(SettingsSnapshot() == before) << "a second start changes nothing";

  // The uninstaller: the machine's part goes, each user's stays.
  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 0);
  EXPECT_FALSE(Exists(CommonFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + Product));
  EXPECT_FALSE(ReadLink(RecorderLink(CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY))).exists);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, DefaultsKey));
  EXPECT_TRUE(SettingsSnapshot() == before) << "the user's settings stay";
  EXPECT_TRUE(Exists(RecordFolder()));
}

// An upgrade without /ALLUSERS installs for whom the installation there is: for all users.
TEST_F(AllUsers, AnUpgradeKeepsTheKindOfTheInstallationThere) {
  ASSERT_EQ(RunSetup(L"/S /ALLUSERS"), 0);
  ASSERT_EQ(RunSetup(L"/S /LOG=C:\\upgrade.log"), 0);
  EXPECT_NE(ReadFile(L"C:\\upgrade.log").find("The installation is for all users: as the installation already there"),
            std::string::npos);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SettingsKey));
  EXPECT_FALSE(Exists(ShellFolder(L"Programs") + L"\\" + Product));
  ExpectProgramGroup(CommonFolder(CSIDL_COMMON_PROGRAMS));
  EXPECT_EQ(UninstallEntryText(L"InstallScope"), L"machine");
}

// A failure at the last step leaves the machine as it was: no link for all users, no defaults.
TEST_F(AllUsers, AFailedInstallationForAllUsersLeavesNothing) {
  ASSERT_TRUE(DenyEveryoneMachineKey(EntryKey));
  EXPECT_EQ(RunSetup(L"/S /ALLUSERS"), 1603);
  EXPECT_FALSE(Exists(CommonFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + Product));
  EXPECT_FALSE(ReadLink(RecorderLink(CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY))).exists);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, DefaultsKey));
  EXPECT_FALSE(Exists(ProgramFolder()));
}

}  // namespace
