// Unattended runs: the switches of the command line, the exit codes from their real causes,
// one setup at a time and the log.
#include "EndToEnd.h"
#include "FolderTrust.h"
#include "SetupLock.h"

#include <aclapi.h>
#include <sddl.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <regex>
#include <sstream>

using namespace std::chrono_literals;

namespace {

bool SettingsKeyExists() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A folder with this access list (as SDDL), set after it was made.
bool CreateFolderWithSddl(const std::wstring& folder, const wchar_t* sddl) {
  if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  const DWORD set = SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
  LocalFree(descriptor);
  return set == ERROR_SUCCESS;
}

std::wstring DesktopLink() { return ShellFolder(L"Desktop") + L"\\" + Product + L".lnk"; }

// What Wine's list of installed programs shows ("uninstaller --list"), as Windows' own list reads
// the same entries.
std::string InstalledProgramsList() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "<no pipe>";
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  wchar_t commandLine[] = L"uninstaller.exe --list";
  if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return "<not started>";
  }
  CloseHandle(writeEnd);
  std::string output;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(readEnd);
  return output;
}


class Silent : public EndToEnd {
protected:
  // Runs the setup with these arguments and returns its exit code.
  int RunSetup(const std::wstring& arguments, std::chrono::seconds timeout = 60s) {
    WindowDriver setup;
    if (!setup.Launch(options.setup, {}, arguments)) return -2;
    return setup.WaitForExit(timeout);
  }

  // What an installation left: files, links, settings.
  struct Installation {
    std::map<std::wstring, std::string> files;
    std::map<std::wstring, std::string> links;  // path -> target | working folder | description | address
    std::map<std::wstring, std::pair<DWORD, std::string>> settings;
  };
  Installation Snapshot(const std::wstring& programFolder) {
    Installation result;
    for (const wchar_t* file : PayloadFiles) result.files[file] = ReadFile(programFolder + L"\\" + file);
    const std::wstring group = ShellFolder(L"Programs") + L"\\" + Product;
    for (const std::wstring& link :
         {group + L"\\Quorvel Palvo Recorder.lnk", group + L"\\Quorvel Recorder Website.lnk",
          group + L"\\Uninstall Quorvel Palvo Recorder.lnk", DesktopLink()}) {
      const LinkInfo info = ReadLink(link);
      result.links[link] = info.exists ? info.target + "|" + info.workingFolder + "|" + info.description + "|" + info.address : "<none>";
    }
    result.settings = SettingsSnapshot();
    return result;
  }
  // Removes what an installation left, settings included, as before a first run.
  void Remove(const std::wstring& programFolder) {
    for (const wchar_t* file : PayloadFiles) DeleteFileW((programFolder + L"\\" + file).c_str());
    RemoveDirectoryW(programFolder.c_str());
    const std::wstring group = ShellFolder(L"Programs") + L"\\" + Product;
    for (const wchar_t* link :
         {L"\\Quorvel Palvo Recorder.lnk", L"\\Quorvel Recorder Website.lnk", L"\\Uninstall Quorvel Palvo Recorder.lnk"})
      DeleteFileW((group + link).c_str());
    RemoveDirectoryW(group.c_str());
    DeleteFileW(DesktopLink().c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKey);
  }
  static std::string ReadLog(const std::wstring& path) { return ReadFile(path); }
};

// /S stores what the wizard stores when clicked straight through with its defaults.
TEST_F(Silent, SilentInstallLeavesWhatTheWizardLeaves) {
  Wizard wizard(L"en");
  InstallThroughWizard(wizard, L"");
  wizard.Press(txFinish);
  ASSERT_EQ(wizard.driver.WaitForExit(30s), 0);
  const Installation byWizard = Snapshot(ProgramFolder());
  EXPECT_EQ(byWizard.links.at(DesktopLink()).substr(0, 1), "C") << "the wizard made the desktop link";
  Remove(ProgramFolder());
  ASSERT_FALSE(SettingsKeyExists());

  ASSERT_EQ(RunSetup(L"/S /LOG=C:\\silent.log"), 0) << "0: installed";
  const Installation silently = Snapshot(ProgramFolder());
  EXPECT_TRUE(silently.files == byWizard.files) << "the same files";
  EXPECT_EQ(silently.links, byWizard.links);
  EXPECT_TRUE(silently.settings == byWizard.settings) << "the same settings values";
  ExpectComServerRegistered();
  EXPECT_FALSE(RecorderProcessExists()) << "a silent run never starts the recorder";

  // The log names each step.
  const std::string log = ReadLog(L"C:\\silent.log");
  const std::string folder = Narrow(ProgramFolder());  // "Program Files (x86)" for the 32-bit setup on WoW64
  for (const std::string& step :
       {std::string("Command line: "), std::string("/S /LOG=C:\\silent.log"), std::string("Windows version: "),
        std::string("Language: en"), "Program folder: " + folder, std::string("Record folder: "),
        std::string("Offline record folder: "), "File written: " + folder + "\\uninstall.exe (",
        "File written: " + folder + "\\PalvoRecorder.exe (", std::string("Link made: "),
        std::string("Uninstall Quorvel Palvo Recorder.lnk -> "), "COM registration of " + folder + "\\accpal.dll: done",
        "Setting apppath = " + folder, std::string("Setting recordpath = "), std::string("Installation done"),
        std::string("Exit code: 0")})
    EXPECT_NE(log.find(step), std::string::npos) << step;
  EXPECT_EQ(log.find("password ="), std::string::npos) << "no password value in the log";
  // The numbers in it: time stamps, the Windows version, a number setting.
  for (const char* line : {R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  Command line: )",
                           R"(  Windows version: \d+\.\d+\.\d+\r\n)", R"(  Setting win_x = -?\d+\r\n)"})
    EXPECT_TRUE(std::regex_search(log, std::regex(line))) << line;
}

// NSIS's /D= takes the rest of the line, blanks and all; the shortcut switches leave out theirs.
TEST_F(Silent, FolderAndShortcutSwitches) {
  const std::wstring folder = L"C:\\Palvo Apps\\My Recorder";
  CreateDirectoryW(L"C:\\Palvo Apps", nullptr);
  // A log that cannot be written does not stop the installation.
  ASSERT_EQ(RunSetup(L"/VERYSILENT /LOG=C:\\no\\such\\folder\\setup.log /NODESKTOP /D=" + folder), 0);
  for (const wchar_t* file : PayloadFiles) EXPECT_TRUE(FileExists(folder + L"\\" + file)) << Narrow(file);
  EXPECT_EQ(SettingText(L"apppath"), folder);
  const LinkInfo recorder = ReadLink(ShellFolder(L"Programs") + L"\\" + Product + L"\\Quorvel Palvo Recorder.lnk");
  EXPECT_EQ(recorder.target, Narrow(folder) + "\\PalvoRecorder.exe");
  EXPECT_FALSE(ReadLink(DesktopLink()).exists) << "/NODESKTOP";
  EXPECT_FALSE(Exists(ProgramFolder())) << "nothing in the default folder";
}


// The default log's name can be foreseen: one made beforehand (to read the lines or plant
// others) is passed over, never opened, and the log is readable by the installing account and
// administrators alone.
TEST_F(Silent, DefaultLogIsAFileOfItsOwn) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = temp;
  std::set<std::wstring> planted;
  FILETIME start;
  GetSystemTimeAsFileTime(&start);
  for (int second = -2; second < 60; ++second) {
    ULARGE_INTEGER at{{start.dwLowDateTime, start.dwHighDateTime}};
    at.QuadPart += static_cast<ULONGLONG>(second) * 10000000ull;
    FILETIME utc{at.LowPart, at.HighPart}, local;
    SYSTEMTIME t;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &t);
    wchar_t name[64];
    swprintf(name, 64, L"REzezuSetup-%04u%02u%02u-%02u%02u%02u.log", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    ASSERT_TRUE(WriteWholeFile(folder + name, "planted\r\n"));
    planted.insert(name);
  }
  ASSERT_EQ(RunSetup(L"/S /LOG"), 0);
  std::vector<std::wstring> logs;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"REzezuSetup-*.log").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (planted.count(found.cFileName))
      EXPECT_EQ(ReadLog(folder + found.cFileName), "planted\r\n") << "a name made beforehand is never opened";
    else
      logs.push_back(folder + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  ASSERT_EQ(logs.size(), 1u) << "one log of its own";
  EXPECT_NE(ReadLog(logs[0]).find("Command line: "), std::string::npos);

  // Wine keeps no security descriptor of a file but maps it to the file's mode: what shows is
  // who may read it at all (the exact entries are tested natively: PrivateFileSecurity).
  const std::wstring others = Readers(logs[0]);
  EXPECT_EQ(others, L"") << "readable by others";
  EXPECT_NE(Readers(folder + *planted.begin()), L"") << "a file made plainly is readable by others under Wine too";
}

// A log the caller named is appended to, but not through a second name of another file.
TEST_F(Silent, NamedLogIsNotWrittenThroughALink) {
  const std::wstring target = L"C:\\users\\Public\\precious.txt";
  ASSERT_TRUE(WriteWholeFile(target, "precious\r\n"));
  ASSERT_TRUE(CreateHardLinkW(L"C:\\linked.log", target.c_str(), nullptr));
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\linked.log"), 0) << "a log that cannot be written does not stop it";
  EXPECT_EQ(ReadLog(target), "precious\r\n");
  ASSERT_TRUE(WriteWholeFile(L"C:\\earlier.log", "earlier\r\n"));
  Remove(ProgramFolder());
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\earlier.log"), 0);
  const std::string appended = ReadLog(L"C:\\earlier.log");
  EXPECT_EQ(appended.rfind("earlier\r\n", 0), 0u) << "a plain file is appended to";
  EXPECT_NE(appended.find("Exit code: 0"), std::string::npos);
}

// The setup writes programs into the program folder and runs one of them with administrator
// rights: an existing folder that others than administrators may change is refused, in a
// silent run and in the wizard; one the setup makes outside Program Files is protected.
// (Wine keeps no access list of a file, only its mode: what shows is who may write or read.)
TEST_F(Silent, AProgramFolderOthersMayChangeIsRefused) {
  const std::wstring shared = L"C:\\Shared Rec";
  ASSERT_TRUE(CreateFolderWithSddl(shared, L"D:(A;OICI;FA;;;WD)"));

  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\shared.log /D=" + shared), 1603);
  EXPECT_NE(ReadLog(L"C:\\shared.log").find("can be changed by others than administrators"), std::string::npos);
  EXPECT_FALSE(FileExists(shared + L"\\accpal.dll")) << "nothing written there";

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnFolderPage());
  WindowDriver::SetText(wizard.Edits().at(0).handle, shared);
  wizard.Press(txNext);
  EXPECT_NE(wizard.Answer(IDOK).find(L"users who are not administrators can change what is in it"), std::wstring::npos);
  EXPECT_TRUE(wizard.WaitForPage(txFolderTitle)) << "the wizard stays on the folder page";
  wizard.Press(txExit);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1602);
  EXPECT_FALSE(FileExists(shared + L"\\accpal.dll"));
}

TEST_F(Silent, AProgramFolderTheSetupMakesOutsideProgramFilesIsProtected) {
  const std::wstring made = L"C:\\PalvoRec";
  ASSERT_EQ(RunSetup(L"/S /D=" + made), 0);
  // Judged by the setup's own rule, as the system reads the folder back. (Wine keeps a mode,
  // not the list the setup gave: the exact list is tested where it is made.)
  const TInstallingAccount account = InstallingAccount(false);
  TFolderSecurity security;
  ASSERT_TRUE(ReadFolderSecurity(made, security));
  EXPECT_EQ(JudgeProgramFolder(security, account), fvTrusted) << "others than administrators may change it";
  const std::wstring shared = L"C:\\Shared Rec";
  ASSERT_TRUE(CreateFolderWithSddl(shared, L"D:(A;OICI;FA;;;WD)"));
  ASSERT_TRUE(ReadFolderSecurity(shared, security));
  EXPECT_EQ(JudgeProgramFolder(security, account), fvChangeableByOthers) << "the rule sees what Wine keeps";
  ASSERT_EQ(RunSetup(L"/S /D=" + made), 0) << "a folder the setup made is trusted when installing again";
}

// Every refusal before anything is written, each from its real cause: a silent run logs it and
// ends with its code without showing anything; the wizard shows it in a box and ends with the
// same code; neither writes anything. Once the cause is gone, a setup installs.
struct TRefusal {
  const char* name;
  // Makes the cause; returns what takes it away again. `setup` is the program to run.
  std::function<std::function<void()>(std::wstring& setup)> cause;
  int exitCode;
  const char* logLine;
  const wchar_t* boxText;
};

const wchar_t EntryKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}";

std::function<void()> SetInstalledVersion(const wchar_t* version) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, EntryKeyPath, L"DisplayVersion", REG_SZ, version,
                  static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
  return [] { RegDeleteTreeW(HKEY_LOCAL_MACHINE, EntryKeyPath); };
}

// The lock's global name taken by a process that is no setup. (On Windows Vista and later the
// lock lives in a private namespace no such process can reach; Wine has no private
// namespaces, so the setup takes the global name, as on Windows XP.)
std::function<void()> SquatLockName(const wchar_t* sddl) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (sddl) {
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &attributes.lpSecurityDescriptor, nullptr));
  }
  HANDLE squat = CreateMutexW(&attributes, FALSE, L"Global\\REzezuSetup.Running");
  EXPECT_NE(squat, nullptr);
  if (attributes.lpSecurityDescriptor) LocalFree(attributes.lpSecurityDescriptor);
  return [squat] { CloseHandle(squat); };
}

const TRefusal Refusals[] = {
    // As Windows Installer does, a later installed version is never replaced by this one.
    {"a later version is installed", [](std::wstring&) { return SetInstalledVersion(L"9.0.0.0"); }, 1638,
     "A later version is installed: 9.0.0.0", L"A later version of Quorvel Palvo Recorder is installed (9.0.0.0)"},
    // Another setup holds the lock but shows no wizard to bring forward (it is silent, or
    // shows in another session).
    {"another setup runs without a window",
     [](std::wstring&) -> std::function<void()> {
       auto running = std::make_shared<TSetupLock>();
       EXPECT_EQ(running->State(), lkHeld);
       return [running]() mutable { running.reset(); };
     },
     1618, "Another setup is running", L"Another setup of Quorvel Palvo Recorder is running"},
    {"the lock's name made by a user", [](std::wstring&) { return SquatLockName(nullptr); }, 1603,
     "cannot make sure that no other setup runs", L"cannot make sure that no other setup runs"},
    {"the lock's name not to be opened", [](std::wstring&) { return SquatLockName(L"D:(D;;GA;;;WD)"); }, 1603,
     "cannot make sure that no other setup runs", L"cannot make sure that no other setup runs"},
};

TEST_F(Silent, EachRefusalIsLoggedOrShownAndWritesNothing) {
  for (const TRefusal& refusal : Refusals) {
    SCOPED_TRACE(refusal.name);
    std::wstring setup = options.setup;
    const std::function<void()> takeAway = refusal.cause(setup);

    WindowDriver silent;
    ASSERT_TRUE(silent.Launch(setup, {}, L"/S /LOG=C:\\refused.log"));
    bool sawBox = false;
    while (silent.Running() && !sawBox) sawBox = silent.FindMessageBox() != nullptr;
    EXPECT_FALSE(sawBox) << "a silent run shows nothing";
    if (sawBox) silent.Terminate();
    EXPECT_EQ(silent.WaitForExit(60s), refusal.exitCode);
    const std::string log = ReadLog(L"C:\\refused.log");
    EXPECT_NE(log.find(refusal.logLine), std::string::npos) << log;
    EXPECT_NE(log.find("Exit code: " + std::to_string(refusal.exitCode)), std::string::npos);

    WindowDriver wizard;
    ASSERT_TRUE(wizard.Launch(setup));
    HWND box = wizard.WaitForMessageBox(30s);
    ASSERT_NE(box, nullptr) << "the user is told";
    EXPECT_NE(WindowDriver::MessageBoxText(box).find(refusal.boxText), std::wstring::npos)
        << Narrow(WindowDriver::MessageBoxText(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(wizard.WaitForExit(30s), refusal.exitCode);

    EXPECT_FALSE(SettingsKeyExists()) << "nothing written, not even the first run's settings";
    EXPECT_FALSE(Exists(ProgramFolder()));
    EXPECT_FALSE(Exists(ShellFolder(L"Programs") + L"\\" + Product));
    takeAway();
    DeleteFileW(L"C:\\refused.log");
  }
  // The same version installed is installed again (repaired).
  SetInstalledVersion(L"4.5.0.0");
  EXPECT_EQ(RunSetup(L"/S"), 0) << "once nothing stands in the way";
}

// A folder whose characters have no exact form in the system's code page is refused: with best
// fit a fullwidth "．" became ".", and the files went to another folder than the one checked.
TEST_F(Silent, FolderWithoutAnExactAnsiFormIsRefused) {
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\bestfit.log /DIR=C:\\Palvo\xFF0ERec"), 1603) << "a folder that cannot be used";
  EXPECT_FALSE(Exists(L"C:\\Palvo.Rec")) << "no look-alike folder";
  EXPECT_FALSE(Exists(L"C:\\Palvo\xFF0ERec"));
  EXPECT_NE(ReadLog(L"C:\\bestfit.log").find("Not a folder of the system's code page"), std::string::npos);
}

// Without /S the switches preset the wizard, which still asks.
TEST_F(Silent, SwitchesPresetTheWizard) {
  const std::wstring folder = L"C:\\Other Rec";
  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.driver.Launch(options.setup, {}, L"/DIR=\"" + folder + L"\" /NOQUICKLAUNCH"));
  wizard.window = wizard.driver.WaitForMainWindow(30s);
  ASSERT_NE(wizard.window, nullptr);
  EXPECT_TRUE(wizard.ShowsFormatted(txWelcomeTitle)) << "the wizard starts on its first page";
  wizard.Press(txNext);
  ASSERT_TRUE(wizard.WaitForPage(txFolderTitle));
  EXPECT_EQ(wizard.Edits().at(0).text, folder);
  wizard.Press(txNext);
  ASSERT_TRUE(wizard.WaitForPage(txAudioTitle));
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true));
  HWND quickLaunchBox = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txCreateQuickLaunchShortcut));
  HWND desktopBox = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txCreateDesktopShortcut));
  ASSERT_NE(quickLaunchBox, nullptr);
  ASSERT_NE(desktopBox, nullptr);
  EXPECT_EQ(SendMessageW(quickLaunchBox, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "/NOQUICKLAUNCH";
  EXPECT_EQ(SendMessageW(desktopBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);
  EXPECT_TRUE(FileExists(folder + L"\\PalvoRecorder.exe"));
  EXPECT_EQ(SettingText(L"apppath"), folder);
}

struct TFormSearch {
  DWORD process;
  bool found;
};

BOOL CALLBACK FindForm(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TFormSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (owner == search->process && std::wstring(name) == L"RzForm") search->found = true;
  return TRUE;
}

// /S makes no window of its own at any moment of the run: no form, hidden or shown.
TEST_F(Silent, VerySilentMakesNoWindow) {
  WindowDriver setup;
  ASSERT_TRUE(setup.Launch(options.setup, {}, L"/S"));
  TFormSearch search{setup.ProcessId(), false};
  while (setup.Running() && !search.found) EnumWindows(FindForm, reinterpret_cast<LPARAM>(&search));
  EXPECT_EQ(setup.WaitForExit(30s), 0);
  EXPECT_FALSE(search.found) << "a form, hidden or not";
  ExpectInstalledFiles();
}

// /SILENT shows the progress page and nothing else, and ends by itself.
TEST_F(Silent, SilentShowsOnlyTheProgress) {
  WindowDriver setup;
  ASSERT_TRUE(setup.Launch(options.setup, {}, L"/SILENT"));
  bool sawProgress = false, sawOtherPage = false, sawMessageBox = false;
  while (setup.Running()) {
    if (setup.FindMessageBox()) sawMessageBox = true;
    HWND window = setup.WaitForMainWindow(10ms);
    if (window) {
      Wizard view(L"en");
      view.window = window;
      if (view.ShowsFormatted(txProgressTitle)) sawProgress = true;
      if (view.ShowsFormatted(txWelcomeTitle) || view.ShowsText(txFolderTitle) || view.ShowsText(txAudioTitle))
        sawOtherPage = true;
    }
  }
  EXPECT_EQ(setup.WaitForExit(30s), 0);
  EXPECT_TRUE(sawProgress) << "the progress page showed";
  EXPECT_FALSE(sawOtherPage);
  EXPECT_FALSE(sawMessageBox);
  ExpectInstalledFiles();
}

// A command line that is not valid changes nothing, not even the first run's settings.
TEST_F(Silent, BadCommandLineTouchesNothing) {
  // In a silent run: no window, a log line, 87.
  EXPECT_EQ(RunSetup(L"/S /X /LOG=C:\\bad.log"), 87);
  EXPECT_NE(ReadLog(L"C:\\bad.log").find("The command line is not valid: /X"), std::string::npos);
  EXPECT_EQ(RunSetup(L"/S /DIR=relative\\folder"), 87);
  EXPECT_EQ(RunSetup(L"/S /D="), 87);
  // In the wizard: a message box that names the argument, then 87.
  WindowDriver setup;
  ASSERT_TRUE(setup.Launch(options.setup, {}, L"/NODESKTOP /QUIET /LOG=C:\\wizard-bad.log"));
  HWND box = setup.WaitForMessageBox(30s);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(WindowDriver::MessageBoxText(box).find(L"/QUIET"), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, IDOK, 0);  // the box has no owner and need not be active
  EXPECT_TRUE(WindowDriver::WaitUntil([&] { return !IsWindow(box); }, 10s)) << "the box closes";
  EXPECT_EQ(setup.WaitForExit(30s), 87);
  EXPECT_NE(ReadLog(L"C:\\wizard-bad.log").find("Exit code: 87"), std::string::npos);
  // /? lists the switches and installs nothing.
  WindowDriver help;
  ASSERT_TRUE(help.Launch(options.setup, {}, L"/?"));
  HWND list = help.WaitForMessageBox(30s);
  ASSERT_NE(list, nullptr);
  for (const wchar_t* name : {L"/S", L"/VERYSILENT", L"/SILENT", L"/DIR=", L"/D=", L"/NODESKTOP", L"/NOQUICKLAUNCH", L"/LOG"})
    EXPECT_NE(WindowDriver::MessageBoxText(list).find(name), std::wstring::npos) << Narrow(name);
  PostMessageW(list, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(help.WaitForExit(30s), 87) << "help installs nothing: never the code of an installation";
  // In a silent run help shows no box (a deployment's session has no desktop): the log has it.
  WindowDriver silentHelp;
  ASSERT_TRUE(silentHelp.Launch(options.setup, {}, L"/S /? /LOG=C:\\help.log"));
  bool sawBox = false;
  while (silentHelp.Running() && !sawBox) sawBox = silentHelp.FindMessageBox() != nullptr;
  EXPECT_FALSE(sawBox);
  if (sawBox) silentHelp.Terminate();
  EXPECT_EQ(silentHelp.WaitForExit(30s), 87);
  const std::string helpLog = ReadLog(L"C:\\help.log");
  for (const char* name : {"/S, /VERYSILENT", "/SILENT", "/DIR=", "/NODESKTOP", "/LOG", "Exit code: 87"})
    EXPECT_NE(helpLog.find(name), std::string::npos) << name;

  EXPECT_FALSE(SettingsKeyExists()) << "no settings were written";
  EXPECT_FALSE(Exists(ProgramFolder()));
  EXPECT_FALSE(Exists(ShellFolder(L"Programs") + L"\\" + Product));
}

// A second setup while one runs: the first comes to the front, the second ends with 1618.
TEST_F(Silent, SecondSetupEndsWith1618) {
  Wizard first(L"en");
  ASSERT_TRUE(first.Start());
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\second.log"), 1618);
  EXPECT_NE(ReadLog(L"C:\\second.log").find("Another setup is running"), std::string::npos);
  WindowDriver second;
  ASSERT_TRUE(second.Launch(options.setup));
  EXPECT_EQ(second.WaitForExit(30s), 1618) << "the wizard too";
  EXPECT_FALSE(Exists(ProgramFolder())) << "the second installed nothing";
  first.Press(txExit);
  EXPECT_EQ(first.driver.WaitForExit(30s), 1602);
  EXPECT_EQ(RunSetup(L"/S"), 0) << "once the first has ended, a setup runs";
}

// A silent run does not wait for the recorder: 7, a log line, nothing installed.
TEST_F(Silent, RecorderRunningEndsASilentRun) {
  WindowDriver recorder;
  ASSERT_TRUE(recorder.Launch(options.payload + L"\\PalvoRecorder.exe"));
  ASSERT_TRUE(WindowDriver::WaitUntil(RecorderRuns, 20s));
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\recorder.log"), 7);
  EXPECT_NE(ReadLog(L"C:\\recorder.log").find("The recorder is running"), std::string::npos);
  EXPECT_FALSE(FileExists(ProgramFolder() + L"\\accpal.dll")) << "nothing was installed";
  recorder.Terminate();
}

// A file that cannot be written makes the installation fail: 1603, and no shortcut.
TEST_F(Silent, FailedSilentInstallEndsWith1603) {
  CreateDirectoryW(ProgramFolder().c_str(), nullptr);
  const std::wstring library = ProgramFolder() + L"\\accpal.dll";
  HANDLE held = CreateFileW(library.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\failed.log"), 1603);
  CloseHandle(held);
  const std::string log = ReadLog(L"C:\\failed.log");
  EXPECT_NE(log.find("File not written: " + Narrow(ProgramFolder()) + "\\accpal.dll"), std::string::npos);
  EXPECT_NE(log.find("Installation failed"), std::string::npos);
  EXPECT_FALSE(ReadLink(DesktopLink()).exists) << "no shortcut to an installation that failed";
  EXPECT_EQ(SettingText(L"apppath"), L"<missing>");
}

// Installed, the recorder is in Windows' list of programs, once however often it is installed;
// its uninstaller takes it out again.
TEST_F(Silent, ProgramsAndFeaturesListsTheRecorder) {
  EXPECT_EQ(InstalledProgramsList().find("Quorvel Palvo Recorder"), std::string::npos) << "not listed before";
  ASSERT_EQ(RunSetup(L"/S"), 0);
  ASSERT_EQ(RunSetup(L"/S /NODESKTOP"), 0) << "installed again over itself";
  const std::wstring folder = ProgramFolder();
  EXPECT_EQ(UninstallEntryText(L"DisplayName"), Product);
  EXPECT_EQ(UninstallEntryText(L"DisplayVersion"), L"4.5.0.0");
  EXPECT_EQ(UninstallEntryText(L"Publisher"), L"Quorvel");
  EXPECT_EQ(UninstallEntryText(L"InstallLocation"), folder);
  EXPECT_EQ(UninstallEntryText(L"DisplayIcon"), folder + L"\\PalvoRecorder.exe,0");
  EXPECT_EQ(UninstallEntryText(L"UninstallString"), L"\"" + folder + L"\\uninstall.exe\"");
  EXPECT_EQ(UninstallEntryText(L"QuietUninstallString"), L"\"" + folder + L"\\uninstall.exe\" /quiet");
  EXPECT_EQ(UninstallEntryText(L"URLInfoAbout"), L"http://www.quorvel.com/palvo-recorder/");
  DWORD bytes = 0;
  for (const wchar_t* file : PayloadFiles) bytes += static_cast<DWORD>(ReadFile(folder + L"\\" + file).size());
  EXPECT_EQ(UninstallEntryNumber(L"EstimatedSize"), (bytes + 1023) / 1024) << "KiB of the installed files";
  EXPECT_EQ(UninstallEntryNumber(L"NoModify"), 1u);
  EXPECT_EQ(UninstallEntryNumber(L"NoRepair"), 1u);
  const std::string listed = InstalledProgramsList();
  const std::size_t first = listed.find("Quorvel Palvo Recorder");
  EXPECT_NE(first, std::string::npos) << listed;
  EXPECT_EQ(listed.find("Quorvel Palvo Recorder", first + 1), std::string::npos) << "listed once: " << listed;

  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(folder + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 0);
  EXPECT_EQ(UninstallEntryText(L"DisplayName"), L"<missing>");
  EXPECT_EQ(InstalledProgramsList().find("Quorvel Palvo Recorder"), std::string::npos) << "not listed after";
}

}  // namespace
