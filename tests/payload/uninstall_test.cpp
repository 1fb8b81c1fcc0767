// uninstall.exe removes an installation made the way the setup makes it and keeps the
// recordings and settings; it refuses while the recorder runs. It acts only on the files
// that the record in its own folder names, whoever runs it, and removes only links that
// lead into that folder. No copy of
// it runs from the temporary folder: its own file is left to Windows to remove at the
// next start, and it loads no library planted beside it or in the temporary folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "InstallRecord.h"
#include "PendingOperations.h"
#include "PalvoAccess.h"
#include "ProductFiles.h"
#include "PayloadTestSupport.h"
#include "PlantedLibraryPath.h"
#include "RecordedInstallation.h"

namespace {

const std::wstring ProductName = L"Quorvel Palvo Recorder";
const wchar_t* const UninstallEntry =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}";
const std::wstring ClassKey = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
const wchar_t* const SettingsKey = L"Software\\microsoft\\rezezu\\";
const wchar_t* const MutexName = L"R.PalvoMutex";
// Where MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT leaves its work for the next start.
const wchar_t* const SessionManagerKey = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const PendingRenamesValue = L"PendingFileRenameOperations";
const wchar_t* const DllOverridesKey = L"Software\\Wine\\DllOverrides";

// Exit codes of uninstall.exe (payload/README.md).
const long Removed = 0, Incomplete = 3, UnknownSwitch = 5, NotTheInstallation = 1605, RestartNeeded = 3010;

std::string Ansi(const std::wstring& text) {
  std::string result;
  for (wchar_t c : text) result.push_back(static_cast<char>(c));
  return result;
}

std::wstring Upper(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

// Writes a link the way the setup does (IShellLinkA, saved with IPersistFile).
bool MakeLink(const std::wstring& linkPath, const std::wstring& target) {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return false;
  link->SetPath(Ansi(target).c_str());
  link->SetDescription("Record Palvo Call and do more.");
  IPersistFile* file = nullptr;
  bool saved = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
               SUCCEEDED(file->Save(linkPath.c_str(), FALSE));
  if (file) file->Release();
  link->Release();
  return saved;
}

// The pending operations as (source, destination) pairs, in upper case; an empty
// destination means "delete".
std::vector<std::pair<std::wstring, std::wstring>> PendingFileOperations() {
  std::vector<std::pair<std::wstring, std::wstring>> operations;
  for (const TPendingOperation& operation : PendingOperationsAtNextStart())
    operations.emplace_back(Upper(operation.source), Upper(operation.destination));
  return operations;
}

void ForgetPendingFileOperations() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, PendingRenamesValue);
  RegCloseKey(key);
}

// "Delete at the next start" as MoveFileEx records it.
std::pair<std::wstring, std::wstring> DeleteAtNextStart(const std::wstring& path) {
  return {Upper(L"\\??\\" + path), L""};
}

std::set<std::wstring> FolderEntries(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.insert(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::string ReadFileText(const std::wstring& path) {
  std::string text;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = temp;
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

class UninstallTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH));
    program_ = std::wstring(programFiles) + L"\\" + ProductName;
    group_ = ShellFolder(L"Programs") + L"\\" + ProductName;
    quickLaunch_ = ShellFolder(L"AppData") + L"\\Microsoft\\Internet Explorer\\Quick Launch";
    records_ = ShellFolder(L"Personal") + L"\\quorvel_record";
    links_ = {group_ + L"\\Quorvel Palvo Recorder.lnk", group_ + L"\\Quorvel Recorder Website.lnk",
              group_ + L"\\Uninstall Quorvel Palvo Recorder.lnk",
              ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk",
              quickLaunch_ + L"\\Quorvel Palvo Recorder.lnk"};
    for (const wchar_t* name : ProductFileNames) {
      names_.push_back(name);
      files_.push_back(program_ + L"\\" + name);
    }
    ForgetPendingFileOperations();
    Install();
  }

  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID);
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, DllOverridesKey);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, UninstallEntry);
    ForgetPendingFileOperations();
    RemoveTree(program_);
    RemoveTree(group_);
    RemoveTree(records_);
    for (const std::wstring& link : links_) DeleteFileW(link.c_str());
    CoUninitialize();
  }

  // Files, links, COM registration and settings as the setup leaves them.
  void Install() {
    ASSERT_TRUE(CreateDirectoryW(program_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyPayloadFiles(names_, program_));
    ASSERT_TRUE(CreateDirectoryW(group_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    SHCreateDirectoryExW(nullptr, quickLaunch_.c_str(), nullptr);
    const std::wstring recorder = program_ + L"\\PalvoRecorder.exe";
    const std::wstring targets[] = {recorder, L"http://www.quorvel.com/palvo-recorder/", program_ + L"\\uninstall.exe",
                                    recorder, recorder};
    for (std::size_t i = 0; i < links_.size(); ++i) ASSERT_TRUE(MakeLink(links_[i], targets[i])) << links_[i].c_str();

    HMODULE library = LoadLibraryW((program_ + L"\\accpal.dll").c_str());
    ASSERT_NE(nullptr, library);
    auto registerServer = reinterpret_cast<HRESULT(__stdcall*)()>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
    ASSERT_NE(nullptr, registerServer);
    ASSERT_EQ(S_OK, registerServer());
    FreeLibrary(library);

    ASSERT_TRUE(CreateDirectoryW(records_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    HANDLE recording = CreateFileW((records_ + L"\\call.mp3").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, recording);
    CloseHandle(recording);
    ASSERT_TRUE(WriteStringValue(HKEY_CURRENT_USER, SettingsKey, L"recordpath", records_));
    ASSERT_TRUE(WriteStringValue(HKEY_CURRENT_USER, SettingsKey, L"apppath", program_));
    ASSERT_TRUE(WriteRecord(program_, names_));
    ASSERT_TRUE(WriteStringValue(HKEY_LOCAL_MACHINE, UninstallEntry, L"InstallLocation", program_));
  }

  void ExpectInstalled() {
    for (const std::wstring& file : files_) EXPECT_TRUE(FileExists(file)) << file.c_str();
    for (const std::wstring& link : links_) EXPECT_TRUE(FileExists(link)) << link.c_str();
    EXPECT_EQ(program_ + L"\\accpal.dll", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", nullptr));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID));
    EXPECT_TRUE(PendingFileOperations().empty()) << "nothing is left for the next start";
  }

  // Everything but uninstall.exe is gone; it and then the folder are removed at the next start.
  void ExpectRemovedButTheUninstaller() {
    for (const std::wstring& file : files_)
      EXPECT_EQ(file == program_ + L"\\uninstall.exe", FileExists(file)) << file.c_str();
    EXPECT_FALSE(FileExists(program_ + L"\\uninstall.dat")) << "the record goes with the files";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, UninstallEntry)) << "the list entry that names this folder goes";
    const std::vector<std::pair<std::wstring, std::wstring>> atNextStart = {
        DeleteAtNextStart(program_ + L"\\uninstall.exe"), DeleteAtNextStart(program_)};
    EXPECT_EQ(atNextStart, PendingFileOperations());
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID));
  }

  void ExpectRecordingsAndSettingsKept() {
    EXPECT_TRUE(FileExists(records_ + L"\\call.mp3"));
    EXPECT_EQ(records_, ReadStringValue(HKEY_CURRENT_USER, SettingsKey, L"recordpath"));
  }

  long RunUninstaller(const std::wstring& arguments = L"/quiet") {
    return RunProgram(program_ + L"\\uninstall.exe", arguments);
  }

  std::wstring program_, group_, quickLaunch_, records_;
  std::vector<std::wstring> links_, names_, files_;
};

TEST_F(UninstallTest, RemovesTheInstallationAndKeepsRecordingsAndSettings) {
  ExpectInstalled();
  ASSERT_EQ(Removed, RunUninstaller());
  ExpectRemovedButTheUninstaller();
  for (const std::wstring& link : links_) EXPECT_FALSE(FileExists(link)) << link.c_str();
  EXPECT_FALSE(FileExists(group_));
  EXPECT_TRUE(FileExists(quickLaunch_));  // the shell's folder, not ours
  ExpectRecordingsAndSettingsKept();
}

TEST_F(UninstallTest, KeepsTheProgramFolderWhenOtherFilesAreInIt) {
  const std::wstring foreign = program_ + L"\\notes.txt";
  HANDLE file = CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  CloseHandle(file);

  ASSERT_EQ(Removed, RunUninstaller());
  ExpectRemovedButTheUninstaller();  // the folder is removed at the next start only if empty
  EXPECT_TRUE(FileExists(foreign));
}

// A file another program holds goes at the next start of Windows, as Windows Installer leaves
// it: everything else goes now, the entry too, and the exit code says a restart finishes it.
TEST_F(UninstallTest, AFileAnotherProgramHoldsGoesAtTheNextStart) {
  const std::wstring locked = program_ + L"\\ogg.dll";
  HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(RestartNeeded, RunUninstaller());
  CloseHandle(held);

  EXPECT_TRUE(FileExists(locked)) << "until the next start";
  for (const std::wstring& file : files_)
    EXPECT_EQ(file == locked || file == program_ + L"\\uninstall.exe", FileExists(file)) << file.c_str();
  const std::vector<std::pair<std::wstring, std::wstring>> atNextStart = {
      DeleteAtNextStart(locked), DeleteAtNextStart(program_ + L"\\uninstall.exe"), DeleteAtNextStart(program_)};
  EXPECT_EQ(atNextStart, PendingFileOperations());
  EXPECT_FALSE(FileExists(program_ + L"\\uninstall.dat"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, UninstallEntry)) << "nothing half removed shows in the list";
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
  for (const std::wstring& link : links_) EXPECT_FALSE(FileExists(link)) << link.c_str();
  ExpectRecordingsAndSettingsKept();
}

// The switches deployment tools pass to an uninstaller (Windows Installer's, Inno Setup's,
// NSIS's) ask no question and show no message; /LOG writes what was done.
TEST_F(UninstallTest, TheSwitchesOfDeploymentToolsAskNothing) {
  for (const wchar_t* switches : {L"/S", L"/SILENT", L"/VERYSILENT", L"/verysilent /LOG=C:\\uninstall.log"}) {
    if (!FileExists(program_ + L"\\uninstall.dat")) {
      ForgetPendingFileOperations();
      Install();
    }
    EXPECT_EQ(Removed, RunUninstaller(switches)) << switches;
    ExpectRemovedButTheUninstaller();
  }
  const std::string log = ReadFileText(L"C:\\uninstall.log");
  EXPECT_NE(log.find("Removed: " + Ansi(program_) + "\\PalvoRecorder.exe"), std::string::npos) << log;
  EXPECT_NE(log.find("Exit code: 0"), std::string::npos) << log;
}

// A class that cannot be unregistered keeps its library: the class would otherwise name a
// missing file and could never be unregistered again.
TEST_F(UninstallTest, KeepsTheComLibraryWhenItsClassCannotBeUnregistered) {
  const std::wstring serverKey = L"Software\\Classes\\" + ClassKey + L"\\InprocServer32";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, serverKey.c_str(), 0, READ_CONTROL | WRITE_DAC, &key));
  PSECURITY_DESCRIPTOR denyEveryone = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;KA;;;WD)", SDDL_REVISION_1,
                                                                   &denyEveryone, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denyEveryone));
  LocalFree(denyEveryone);

  EXPECT_EQ(Incomplete, RunUninstaller());
  EXPECT_TRUE(FileExists(program_ + L"\\accpal.dll")) << "the library of a registered class stays";
  EXPECT_TRUE(FileExists(program_ + L"\\uninstall.exe")) << "to be run again";
  EXPECT_TRUE(PendingFileOperations().empty());

  PSECURITY_DESCRIPTOR allowEveryone = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                   &allowEveryone, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, allowEveryone));
  LocalFree(allowEveryone);
  RegCloseKey(key);
  EXPECT_EQ(Removed, RunUninstaller()) << "once the class can be unregistered";
  ExpectRemovedButTheUninstaller();
}

// A step that fails once others have removed their part (the record, which another program
// holds without sharing its deletion, cannot be moved) puts back all they removed: the product
// still works, its entry still shows, and nothing is left for the next start or to be undone.
TEST_F(UninstallTest, AFailureMidwayPutsBackWhatWasRemoved) {
  const std::wstring record = program_ + L"\\uninstall.dat";
  HANDLE held = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(Incomplete, RunUninstaller(L"/quiet /LOG=C:\\midway.log"));
  CloseHandle(held);
  const std::string log = ReadFileText(L"C:\\midway.log");
  EXPECT_NE(log.find("Removed: " + Ansi(program_) + "\\PalvoRecorder.exe"), std::string::npos)
      << "steps before the failing one were done: " << log;
  EXPECT_NE(log.find("everything it changed is as it was"), std::string::npos) << log;
  ExpectInstalled();
  EXPECT_TRUE(FileExists(record));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, UninstallEntry)) << "the entry still shows";
  EXPECT_EQ(FolderEntries(program_).size(), names_.size() + 3) << "the twelve files, the record, . and ..";
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Quorvel\\Palvo Recorder\\Setup journal"));
  ExpectRecordingsAndSettingsKept();

  EXPECT_EQ(Removed, RunUninstaller()) << "once nothing holds the record";
  ExpectRemovedButTheUninstaller();
}

TEST_F(UninstallTest, RefusesAndRemovesNothingWhileTheRecorderRuns) {
  HANDLE recorder = StartProgram(program_ + L"\\PalvoRecorder.exe", L"/hidden");
  ASSERT_NE(nullptr, recorder);
  ASSERT_TRUE(WaitForMutexState(MutexName, true));
  ASSERT_NE(nullptr, WaitForWindow(L"PalvoRecorderWindow"));

  EXPECT_EQ(2, RunUninstaller());
  ExpectInstalled();
  ExpectRecordingsAndSettingsKept();

  EXPECT_EQ(0, RunProgram(program_ + L"\\PalvoRecorder.exe", L"/quit"));
  EXPECT_EQ(0, WaitForExit(recorder));
}

// --- Nothing of ours runs or loads from where an ordinary process can write. ---

TEST_F(UninstallTest, LeavesNoCopyOfItselfInTheTemporaryFolder) {
  const std::set<std::wstring> before = FolderEntries(TempFolder());
  ASSERT_EQ(Removed, RunUninstaller());
  std::set<std::wstring> added;
  for (const std::wstring& name : FolderEntries(TempFolder()))
    if (!before.count(name)) added.insert(name);
  for (const std::wstring& name : added) ADD_FAILURE() << "new in the temporary folder: " << Ansi(name);
  ExpectRemovedButTheUninstaller();
}

// Libraries that the programs, or the system libraries they use, look for by name.
// Left out: libraries that Wine's own libraries delay-load along the plain search order,
// whatever the process has narrowed it to (Windows' loader honours it).
const wchar_t* const PlantedNames[] = {L"version", L"cryptbase", L"uxtheme", L"dwmapi",  L"propsys",
                                       L"profapi", L"userenv",   L"sspicli", L"linkinfo", L"ntshrui",
                                       L"apphelp", L"secur32",   L"comctl32", L"shlwapi", L"imm32",
                                       L"ole32",   L"oleaut32",  L"shell32", L"user32",   L"gdi32",
                                       L"advapi32", L"rpcrt4",   L"combase", L"shcore",   L"sechost",
                                       L"win32u"};

struct PlantCase {
  const wchar_t* program;
  const wchar_t* arguments;
  long exitCode;
};

TEST_F(UninstallTest, LoadsNoLibraryPlantedBesideItOrInTheTemporaryFolder) {
  const std::wstring log = TempFolder() + L"\\planted.log";
  SetEnvironmentVariableW(L"RZ_PLANT_LOG", log.c_str());
  // Programs started from here on prefer a DLL of these names beside them to Wine's own.
  HKEY overrides = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, DllOverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                           &overrides, nullptr));
  const wchar_t nativeFirst[] = L"native,builtin";
  for (const wchar_t* name : PlantedNames) {
    RegSetValueExW(overrides, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(nativeFirst), sizeof nativeFirst);
    for (const std::wstring& folder : {program_, TempFolder()})
      ASSERT_TRUE(CopyFileW(PLANTED_LIBRARY_PATH, (folder + L"\\" + name + L".dll").c_str(), FALSE));
  }
  RegCloseKey(overrides);

  // The planted files do work on a program that does not defend itself.
  const std::wstring plainLoader = program_ + L"\\plain_loader.exe";
  ASSERT_TRUE(CopyFileW(PLAIN_LOADER_PATH, plainLoader.c_str(), FALSE));
  EXPECT_EQ(0, RunProgram(plainLoader, L"version.dll"));
  ASSERT_EQ(Ansi(program_) + "\\version.dll\n", ReadFileText(log)) << "the planted library was not preferred";
  ASSERT_TRUE(DeleteFileW(log.c_str()));
  ASSERT_TRUE(DeleteFileW(plainLoader.c_str()));

  const PlantCase cases[] = {{L"Repair.exe", L"/quiet", 0}, {L"uninstall.exe", L"/quiet", Removed}};
  for (const PlantCase& c : cases) {
    EXPECT_EQ(c.exitCode, RunProgram(program_ + L"\\" + c.program, c.arguments)) << Ansi(c.program);
    EXPECT_FALSE(FileExists(log)) << Ansi(c.program) << " loaded a planted library:\n" << ReadFileText(log);
    DeleteFileW(log.c_str());
  }
  for (const wchar_t* name : PlantedNames) DeleteFileW((TempFolder() + L"\\" + name + L".dll").c_str());
  SetEnvironmentVariableW(L"RZ_PLANT_LOG", nullptr);
}

struct CommandLineCase {
  const wchar_t* arguments;  // %s stands for the folder of another uninstall.exe
  bool showsMessage;
};

TEST_F(UninstallTest, TouchesNothingOnAnUnknownSwitchSuchAsTheFormerCleanup) {
  const std::wstring victim = MakeTempFolder(L"victim");
  ASSERT_FALSE(victim.empty());
  ASSERT_TRUE(CopyPayloadFiles({L"uninstall.exe"}, victim));
  const CommandLineCase cases[] = {
      {L"/cleanup 0 \"%s\"", true},
      {L"/quiet /cleanup 0 \"%s\"", false},
      {L"/cleanup", true},
      {L"/quiet /remove", false},
  };
  for (const CommandLineCase& c : cases) {
    std::wstring arguments = c.arguments;
    const std::wstring::size_type at = arguments.find(L"%s");
    if (at != std::wstring::npos) arguments.replace(at, 2, victim);
    HANDLE process = StartProgram(program_ + L"\\uninstall.exe", arguments);
    ASSERT_NE(nullptr, process);
    if (c.showsMessage) {
      EXPECT_NE(std::wstring::npos, AnswerTheMessage(process).find(L"Nothing was removed")) << Ansi(arguments);
    }
    EXPECT_EQ(UnknownSwitch, WaitForExit(process)) << Ansi(arguments);
    EXPECT_TRUE(FileExists(victim + L"\\uninstall.exe")) << Ansi(arguments);
    ExpectInstalled();
  }
  RemoveTree(victim);
}

// --- Only a real installation is removed. ---

struct ElsewhereCase {
  const char* where;
  bool inTemp;  // else a subfolder of the program folder
  bool quiet;
};

TEST_F(UninstallTest, ACopyInAnotherFolderRemovesNothing) {
  const ElsewhereCase cases[] = {{"a folder of its own", true, true},
                                 {"a folder of its own, with messages", true, false},
                                 {"a folder inside the program folder", false, true}};
  for (const ElsewhereCase& c : cases) {
    const std::wstring folder = c.inTemp ? MakeTempFolder(L"copy") : program_ + L"\\backup";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyPayloadFiles(names_, folder));

    HANDLE process = StartProgram(folder + L"\\uninstall.exe", c.quiet ? L"/quiet" : L"");
    ASSERT_NE(nullptr, process);
    if (!c.quiet) {
      EXPECT_NE(std::wstring::npos, AnswerTheMessage(process).find(L"Nothing was removed")) << c.where;
    }
    EXPECT_EQ(NotTheInstallation, WaitForExit(process)) << c.where;
    for (const std::wstring& name : names_) EXPECT_TRUE(FileExists(folder + L"\\" + name)) << c.where;
    ExpectInstalled();
    RemoveTree(folder);
  }
}

// The uninstaller knows its installation by the record in its folder, not by a user's
// settings: another administrator, or a deployment that ran as SYSTEM, removes it too.
TEST_F(UninstallTest, RemovesItsInstallationWhoeverRunsIt) {
  RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
  ASSERT_EQ(Removed, RunUninstaller());
  ExpectRemovedButTheUninstaller();
  for (const std::wstring& link : links_) EXPECT_FALSE(FileExists(link)) << Ansi(link);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SettingsKey)) << "no settings are made for a user who had none";
}

// Without a record of ours in its folder it removes nothing: a copy beside foreign files, or a
// record that is not the setup's.
TEST_F(UninstallTest, RemovesNothingWithoutARecordOfTheInstallation) {
  const struct {
    const char* what;
    std::string record;  // empty: no record at all
  } cases[] = {
      {"no record", ""},
      {"another file of that name", "notes\r\n"},
      {"a record naming a file elsewhere", std::string("Quorvel Palvo Recorder installation record 1\r\n") +
                                               std::string(64, '0') + " C:\\Windows\\win.ini\r\n"},
  };
  for (const auto& c : cases) {
    const std::wstring record = program_ + L"\\uninstall.dat";
    DeleteFileW(record.c_str());
    if (!c.record.empty()) {
      HANDLE file = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      WriteFile(file, c.record.data(), static_cast<DWORD>(c.record.size()), &written, nullptr);
      CloseHandle(file);
    }
    EXPECT_EQ(NotTheInstallation, RunUninstaller()) << c.what;
    ExpectInstalled();
  }
}

// Installed into one folder and then again into another, the first folder's uninstaller
// removes the first folder's files, and leaves the second installation whole: its files, its
// links, its COM class and the list entry that now names it.
TEST_F(UninstallTest, RemovesAnEarlierInstallationInAnotherFolderAndKeepsTheLaterOne) {
  const std::wstring later = MakeTempFolder(L"later");
  ASSERT_TRUE(CopyPayloadFiles(names_, later));
  ASSERT_TRUE(WriteRecord(later, names_));
  for (std::size_t i : {0u, 2u, 3u, 4u})
    ASSERT_TRUE(MakeLink(links_[i], later + (i == 2 ? L"\\uninstall.exe" : L"\\PalvoRecorder.exe")));
  HMODULE library = LoadLibraryW((later + L"\\accpal.dll").c_str());
  ASSERT_NE(nullptr, library);
  auto registerServer = reinterpret_cast<HRESULT(__stdcall*)()>(
      reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
  ASSERT_EQ(S_OK, registerServer());
  FreeLibrary(library);
  ASSERT_TRUE(WriteStringValue(HKEY_LOCAL_MACHINE, UninstallEntry, L"InstallLocation", later));

  ASSERT_EQ(Removed, RunUninstaller());
  for (const std::wstring& file : files_)
    EXPECT_EQ(file == program_ + L"\\uninstall.exe", FileExists(file)) << Ansi(file);
  for (const std::wstring& name : names_) EXPECT_TRUE(FileExists(later + L"\\" + name)) << Ansi(name);
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u}) EXPECT_TRUE(FileExists(links_[i])) << Ansi(links_[i]);
  EXPECT_EQ(later + L"\\accpal.dll", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", nullptr));
  EXPECT_EQ(later, ReadStringValue(HKEY_LOCAL_MACHINE, UninstallEntry, L"InstallLocation"));
  RemoveTree(later);
}

// A recorded file that another program has changed since is no longer the installation's.
TEST_F(UninstallTest, KeepsAFileThatIsNoLongerWhatWasInstalled) {
  const std::wstring changed = program_ + L"\\vorbis.dll";
  HANDLE file = CreateFileW(changed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  CloseHandle(file);
  ASSERT_EQ(Removed, RunUninstaller());
  EXPECT_TRUE(FileExists(changed));
  for (const std::wstring& other : files_) {
    if (other == changed || other == program_ + L"\\uninstall.exe") continue;
    EXPECT_FALSE(FileExists(other)) << Ansi(other);
  }
}

TEST_F(UninstallTest, KeepsLinksOfItsNamesThatLeadElsewhere) {
  const std::wstring elsewhere = MakeTempFolder(L"other");
  ASSERT_TRUE(CopyPayloadFiles(names_, elsewhere));
  // The group's recorder link, the desktop link and the Quick Launch link of another copy.
  const std::vector<std::wstring> foreign = {links_[0], links_[3], links_[4]};
  for (const std::wstring& link : foreign) ASSERT_TRUE(MakeLink(link, elsewhere + L"\\PalvoRecorder.exe"));

  ASSERT_EQ(Removed, RunUninstaller());
  ExpectRemovedButTheUninstaller();
  for (const std::wstring& link : foreign) EXPECT_TRUE(FileExists(link)) << Ansi(link);
  EXPECT_FALSE(FileExists(links_[2])) << "the uninstaller's link leads into the program folder";
  EXPECT_FALSE(FileExists(links_[1])) << "the website link goes with a group that is this installation's";
  for (const std::wstring& name : names_) EXPECT_TRUE(FileExists(elsewhere + L"\\" + name)) << Ansi(name);
  RemoveTree(elsewhere);
}

// The website link goes only when it names the product's web address.
TEST_F(UninstallTest, KeepsAWebsiteLinkThatNamesAnotherAddress) {
  ASSERT_TRUE(MakeLink(links_[1], L"http://evil.example/palvo-recorder/"));
  ASSERT_EQ(Removed, RunUninstaller());
  EXPECT_TRUE(FileExists(links_[1]));
  for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_FALSE(FileExists(links_[i])) << Ansi(links_[i]);
}

}  // namespace

