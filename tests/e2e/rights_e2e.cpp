// The administrator's rights only where the machine needs them: the user's part of the
// installation with the rights of the user at the desktop, the program folder judged with every
// folder on its way and held until the end, paths as the system sees them, the named log made
// like the default one, and a clear word below Windows 6 without administrator rights.
#include "EndToEnd.h"

#include <sddl.h>

using namespace std::chrono_literals;

namespace {

const wchar_t ClassKey[] = L"Software\\Classes\\CLSID\\{E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}";
const wchar_t EntryKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}";

// This process's rights without the administrators': the group is there only to deny.
HANDLE UnelevatedToken() {
  HANDLE own = nullptr, restricted = nullptr;
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof administrators;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own) ||
      !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
    return nullptr;
  SID_AND_ATTRIBUTES disabled{administrators, 0};
  if (!CreateRestrictedToken(own, 0, 1, &disabled, 0, nullptr, 0, nullptr, &restricted)) restricted = nullptr;
  CloseHandle(own);
  return restricted;
}

bool KeyExists(HKEY root, const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class Rights : public EndToEnd {
protected:
  int RunSetup(const std::wstring& arguments) {
    WindowDriver setup;
    if (!setup.Launch(options.setup, {}, arguments)) return -2;
    return setup.WaitForExit(60s);
  }
};

// The user at the desktop is a standard user (here: this account, its administrators' group
// only to deny), whose shell runs with those rights. The setup runs elevated, but what is the
// user's it does with the user's rights: settings only administrators may change it cannot
// change. Without such a shell, the account the setup runs as is the user.
TEST_F(Rights, TheUsersPartRunsWithTheRightsOfTheUserAtTheDesktop) {
  HKEY settings = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(settings, L"apppath", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"before"), 14),
            ERROR_SUCCESS);
  PSECURITY_DESCRIPTOR administratorsOnly = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;KA;;;BA)(A;OICI;KR;;;WD)",
                                                                   SDDL_REVISION_1, &administratorsOnly, nullptr));
  ASSERT_EQ(RegSetKeySecurity(settings, DACL_SECURITY_INFORMATION, administratorsOnly), ERROR_SUCCESS);
  LocalFree(administratorsOnly);
  RegCloseKey(settings);

  HANDLE user = UnelevatedToken();
  ASSERT_NE(user, nullptr);
  WindowDriver shell;
  ASSERT_TRUE(shell.LaunchAs(user, BesideThisProgram(L"fake_shell.exe")));
  CloseHandle(user);
  DWORD shellProcess = 0;
  ASSERT_TRUE(WindowDriver::WaitUntil([&] {
    GetWindowThreadProcessId(GetShellWindow(), &shellProcess);
    return shellProcess == shell.ProcessId();
  }, 20s)) << "the stand-in is the desktop's shell";

  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\user.log"), 0);
  EXPECT_EQ(SettingText(L"apppath"), L"before") << "the settings were written with more than the user's rights";
  ExpectInstalledFiles();
  ExpectProgramGroup();
  EXPECT_NE(ReadFile(L"C:\\user.log").find("The user's part for: S-1-5-"), std::string::npos);
  // A log the caller names is never written with more than the user's rights.
  EXPECT_NE(ReadFile(L"C:\\user.log").find("The log is written with the rights of the user S-1-5-"), std::string::npos);

  shell.Terminate();
  shell.WaitForExit(10s);
  ASSERT_TRUE(WindowDriver::WaitUntil([] { return GetShellWindow() == nullptr; }, 20s));
  EXPECT_EQ(RunSetup(L"/S"), 0);
  EXPECT_EQ(SettingText(L"apppath"), ProgramFolder()) << "without a shell the setup's own account is the user";

}

// A parent of the program folder renamed, and another made in its place with a folder of the
// same name, between the folder page and Install: the folder checked is not the one the path
// leads to now, and nothing is written into either.
TEST_F(Rights, AParentRenamedAndRemadeBeforeInstallGetsNothing) {
  const std::wstring parent = L"C:\\Parent", folder = parent + L"\\Palvo";
  ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));
  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnFolderPage());
  WindowDriver::SetText(wizard.Edits().at(0).handle, folder);
  wizard.Press(txNext);
  ASSERT_TRUE(wizard.WaitForPage(txAudioTitle));
  ASSERT_TRUE(Exists(folder)) << "the folder page made it";
  ASSERT_TRUE(MoveFileW(parent.c_str(), L"C:\\Parent.old")) << "Wine lets a held folder's parent be renamed";
  ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txInstallationFailed));
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1603);
  for (const std::wstring& where : {folder, std::wstring(L"C:\\Parent.old\\Palvo")})
    for (const wchar_t* file : PayloadFiles) EXPECT_FALSE(Exists(where + L"\\" + file)) << Narrow(where + L"\\" + file);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ClassKey)) << "nothing registered";
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EntryKey));
}

// A folder with "..": judged, shown, recorded and stored as the system names it, and taken as
// outside Program Files, where it lies (its text begins with Program Files' all the same).
TEST_F(Rights, AFolderIsMadeFullBeforeItIsJudgedRecordedOrStored) {
  wchar_t programFiles[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
  const std::wstring given = std::wstring(programFiles) + L"\\..\\ProgramData\\Palvo", full = L"C:\\ProgramData\\Palvo";
  ASSERT_EQ(RunSetup(L"/S /LOG=C:\\full.log /D=" + given), 0);
  for (const wchar_t* file : PayloadFiles) EXPECT_TRUE(FileExists(full + L"\\" + file)) << Narrow(file);
  EXPECT_EQ(UninstallEntryText(L"InstallLocation"), full);
  EXPECT_EQ(SettingText(L"apppath"), full);
  EXPECT_NE(ReadFile(L"C:\\full.log").find("Program folder: " + Narrow(full) + "\r\n"), std::string::npos);
  EXPECT_EQ(Readers(full), L"") << "made outside Program Files, so protected like it";

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnFolderPage());
  WindowDriver::SetText(wizard.Edits().at(0).handle, given);
  wizard.Press(txNext);
  ASSERT_TRUE(wizard.WaitForPage(txAudioTitle));
  wizard.Press(txPrevious);
  ASSERT_TRUE(wizard.WaitForPage(txFolderTitle));
  EXPECT_EQ(WindowDriver::Text(wizard.Edits().at(0).handle), full) << "shown as it is judged";
  wizard.Press(txExit);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1602);
}

// A log named on the command line is made as the default one: a new file readable only by the
// account and administrators; neither is ever made through a link (RZ_LINKS: a folder of links
// the test's fixture made on the Linux side).
TEST_F(Rights, ALogIsAFileOfItsOwnAndNeverReachedThroughALink) {
  ASSERT_EQ(RunSetup(L"/S /LOG=C:\\named.log"), 0);
  EXPECT_NE(ReadFile(L"C:\\named.log").find("Exit code: 0"), std::string::npos);
  EXPECT_EQ(Readers(L"C:\\named.log"), L"") << "readable by others";

  char links[MAX_PATH] = {};
  ASSERT_TRUE(GetEnvironmentVariableA("RZ_LINKS", links, MAX_PATH)) << "the fixture's folder of links";
  std::wstring folder = L"Z:";
  for (const char* c = links; *c; ++c) folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  const std::wstring target = folder + L"\\real\\target.txt";
  ASSERT_EQ(ReadFile(target), "kept\n");
  // A log file that is a link to another, and a log in a folder that is a link to another.
  EXPECT_EQ(RunSetup(L"/S /LOG=" + folder + L"\\file-link.log"), 0) << "a log that cannot be written does not stop it";
  EXPECT_EQ(ReadFile(target), "kept\n");
  EXPECT_EQ(RunSetup(L"/S /LOG=" + folder + L"\\folder-link\\setup.log"), 0);
  EXPECT_FALSE(FileExists(folder + L"\\real\\setup.log")) << "made through the folder's link";
  // The default log, when the temporary folder is reached through a link.
  WindowDriver setup;
  ASSERT_TRUE(setup.Launch(options.setup, {L"TMP=" + folder + L"\\folder-link", L"TEMP=" + folder + L"\\folder-link"},
                           L"/S /LOG"));
  EXPECT_EQ(setup.WaitForExit(60s), 0);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\real\\REzezuSetup-*.log").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "made through the temporary folder's link";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// The folders of RZ_FOLDER_LINKS (the fixture of rights_e2e.cmake, made on the Linux side) on Wine's
// Z: drive: "<name>-link" leads to "<name>".
std::wstring FolderLinks() {
  char links[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("RZ_FOLDER_LINKS", links, MAX_PATH)) return {};
  std::wstring folder = L"Z:";
  for (const char* c = links; *c; ++c) folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return folder;
}

bool AnyFile(const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

void SetShellFolder(HKEY root, const wchar_t* name, const std::wstring& folder) {
  for (const wchar_t* key : {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"})
    RegSetKeyValueW(root, key, name, REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

// The user's Start Menu and Desktop redirected through links (a profile moved with a junction):
// the user's part runs with the user's rights, so it follows them as any program of the user
// does, and the links land where they lead.
TEST_F(Rights, TheUsersOwnFoldersReachedThroughALinkGetTheirLinks) {
  const std::wstring links = FolderLinks();
  ASSERT_FALSE(links.empty()) << "the fixture's folder of links";
  ASSERT_TRUE(Exists(links + L"\\programs\\")) << Narrow(links);
  SetShellFolder(HKEY_CURRENT_USER, L"Programs", links + L"\\programs-link");
  SetShellFolder(HKEY_CURRENT_USER, L"Desktop", links + L"\\desktop-link");
  ASSERT_EQ(RunSetup(L"/S /LOG=C:\\links.log"), 0) << ReadFile(L"C:\\links.log");
  for (const wchar_t* name : {L"Quorvel Palvo Recorder", L"Quorvel Recorder Website",
                              L"Uninstall Quorvel Palvo Recorder"})
    EXPECT_TRUE(FileExists(links + L"\\programs\\" + Product + L"\\" + name + L".lnk")) << Narrow(name);
  EXPECT_TRUE(FileExists(links + L"\\desktop" + L"\\Quorvel Palvo Recorder.lnk"));
  ExpectInstalledFiles();
  const std::string log = ReadFile(L"C:\\links.log");
  EXPECT_NE(log.find("Link made: "), std::string::npos) << "the steps acting as the user are in the log";
  EXPECT_EQ(log.find("A library was loaded while acting as the user"), std::string::npos) << log;

  // A reinstallation moves the earlier links aside and puts them back or drops them, through the
  // links all the same.
  ASSERT_EQ(RunSetup(L"/S"), 0);
  EXPECT_TRUE(FileExists(links + L"\\programs\\" + Product + L"\\Quorvel Palvo Recorder.lnk"));
}

// For all users the links go into folders every user's shell reads, with the machine's rights:
// a program group that is a link to another place gets none (the installation goes on, and says
// so), and a folder for all users' links that is a link is not used either.
TEST_F(Rights, AllUsersLinksNeverGoThroughALink) {
  const std::wstring links = FolderLinks();
  ASSERT_FALSE(links.empty()) << "the fixture's folder of links";
  SetShellFolder(HKEY_LOCAL_MACHINE, L"Common Programs", links + L"\\common");
  SetShellFolder(HKEY_LOCAL_MACHINE, L"Common Desktop", links + L"\\common-desktop-link");
  ASSERT_EQ(RunSetup(L"/S /ALLUSERS /LOG=C:\\common.log"), 0) << ReadFile(L"C:\\common.log");
  const std::string log = ReadFile(L"C:\\common.log");
  EXPECT_FALSE(AnyFile(links + L"\\group\\*.lnk")) << "made through the program group's link";
  EXPECT_FALSE(FileExists(links + L"\\common-desktop\\Quorvel Palvo Recorder.lnk")) << "made through the desktop's link";
  EXPECT_NE(log.find("Folder not made, what goes into it is left out: " + Narrow(links) + "\\common\\Quorvel Palvo Recorder"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("The log is written with the setup's rights"), std::string::npos) << "for all users";
  ExpectInstalledFiles();
}

// A program folder that is not on a local fixed disk: refused before anything is made there, on
// the folder page and in a silent run (1603, the reason in the log). The run's drives (see
// rights_e2e.cmake): D: a network drive, E: a removable disk, F: an optical one, each a Linux
// folder the test can look into; a share is refused from its name alone.
struct NotLocalCase {
  const char* name;
  std::wstring folder;
  UINT driveType;  // what the system must say of the drive's root (0: a share, nothing asked)
};

void PrintTo(const NotLocalCase& c, std::ostream* out) { *out << c.name; }

const NotLocalCase NotLocalCases[] = {
    {"NetworkDrive", L"D:\\Palvo", DRIVE_REMOTE},
    {"RemovableDisk", L"E:\\Palvo", DRIVE_REMOVABLE},
    {"OpticalDisk", L"F:\\Palvo", DRIVE_CDROM},
    {"Share", L"\\\\localhost\\share\\Palvo", 0},
};

class NotLocal : public EndToEnd, public ::testing::WithParamInterface<NotLocalCase> {};

TEST_P(NotLocal, AProgramFolderNotOnALocalFixedDiskIsRefused) {
  const NotLocalCase& c = GetParam();
  if (c.driveType != 0) {
    ASSERT_EQ(GetDriveTypeW(c.folder.substr(0, 3).c_str()), c.driveType) << "the run's drive types";
    ASSERT_FALSE(Exists(c.folder));
  }
  WindowDriver silent;
  ASSERT_TRUE(silent.Launch(options.setup, {}, L"/S /LOG=C:\\notlocal.log \"/DIR=" + c.folder + L"\""));
  EXPECT_EQ(silent.WaitForExit(60s), 1603);
  EXPECT_NE(ReadFile(L"C:\\notlocal.log").find("The program folder is not on a local fixed disk: " + Narrow(c.folder)),
            std::string::npos)
      << ReadFile(L"C:\\notlocal.log");

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnFolderPage());
  WindowDriver::SetText(wizard.Edits().at(0).handle, c.folder);
  wizard.Press(txNext);
  EXPECT_EQ(wizard.Answer(IDOK),
            L"This program folder cannot be used: it is on a network share or drive, or on a removable or optical "
            L"disk, where others can change the programs that run with administrator rights. Please choose a folder "
            L"on a local hard disk.");
  EXPECT_TRUE(wizard.ShowsText(txFolderTitle)) << "the folder page stays";
  wizard.Press(txExit);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1602);
  if (c.driveType != 0) EXPECT_FALSE(Exists(c.folder)) << "nothing was made there";
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EntryKey));
}

INSTANTIATE_TEST_SUITE_P(Cases, NotLocal, ::testing::ValuesIn(NotLocalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What decides is the Windows that runs: Wine imitating Windows 10 says 6.2 through GetVersionEx
// to a program whose manifest names Windows 7 at the latest, as Windows does (and as a
// compatibility layer in the user's registry would make it say anything).
TEST_F(Rights, TheWindowsVersionIsTheOneThatRuns) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine", L"Version", REG_SZ, L"win10", 12), ERROR_SUCCESS);
  ASSERT_EQ(RunSetup(L"/S /LOG=C:\\version.log"), 0);
  EXPECT_NE(ReadFile(L"C:\\version.log").find("Windows version: 10.0."), std::string::npos)
      << ReadFile(L"C:\\version.log");
}

// Below Windows 6 nothing asks for administrator rights: a user without them is told so, before
// the lock that only administrators may hold is taken for someone else's.
TEST_F(Rights, BelowWindows6WithoutAdministratorRightsTheSetupSaysSo) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine", L"Version", REG_SZ, L"winxp64", 16), ERROR_SUCCESS);
  HANDLE user = UnelevatedToken();
  ASSERT_NE(user, nullptr);
  WindowDriver wizard;
  ASSERT_TRUE(wizard.LaunchAs(user, options.setup));
  // The wait only catches a hang: the first window of a prefix also starts Wine's desktop, and
  // under the whole suite's load that has taken longer than half a minute.
  HWND box = wizard.WaitForMessageBox(120s);
  ASSERT_NE(box, nullptr) << (wizard.Ended() ? "the setup ended before it showed a box, with " +
                                                   std::to_string(wizard.WaitForExit(0s))
                                             : std::string("no box within two minutes"));
  EXPECT_EQ(WindowDriver::MessageBoxText(box),
            L"Administrator rights are needed to install Quorvel Palvo Recorder. Nothing was installed. Please log on "
            L"as an administrator and run the setup again.");
  WindowDriver::PressMessageBoxButton(box, IDOK);
  EXPECT_EQ(wizard.WaitForExit(30s), 1603);

  WindowDriver silent;
  ASSERT_TRUE(silent.LaunchAs(user, options.setup, L"/S /LOG=C:\\xp.log"));
  EXPECT_EQ(silent.WaitForExit(30s), 1603);
  EXPECT_NE(ReadFile(L"C:\\xp.log").find("The setup needs administrator rights: nothing was installed"),
            std::string::npos);
  CloseHandle(user);
  EXPECT_FALSE(Exists(ProgramFolder()));
}

}  // namespace
