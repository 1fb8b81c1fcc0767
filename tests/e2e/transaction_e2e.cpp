// The installation as a transaction: an installation that fails, over an earlier one or as the
// first, leaves the machine as it was; one that was killed is undone by the next run; one
// right after an uninstallation survives the restart that finishes the uninstallation.
#include "EndToEnd.h"
#include "JournalText.h"
#include "PendingOperations.h"
#include "SetupLock.h"

#include <sddl.h>

#include <map>
#include <memory>
#include <functional>
#include <set>

using namespace std::chrono_literals;

namespace {

const wchar_t ClassKey[] = L"Software\\Classes\\CLSID\\{E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}";
const wchar_t ProgIdKey[] = L"Software\\Classes\\Palvo.Access";
const wchar_t EntryKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}";
const wchar_t JournalKey[] = L"Software\\Quorvel\\Palvo Recorder\\Setup journal";
const wchar_t SessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// Every value of a key and its subkeys: "subkey\name" -> type and bytes.
void ReadTree(HKEY root, const std::wstring& path, std::map<std::wstring, std::string>& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    BYTE data[4096];
    DWORD nameLength = 256, type = 0, size = sizeof data;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    out[path + L"\\" + name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), size);
  }
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::wstring& subkey : subkeys) ReadTree(root, path + L"\\" + subkey, out);
}

std::set<std::wstring> Entries(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") names.insert(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// What an installation touches: the program folder's files, the program group, the desktop
// and Quick Launch links, the COM class, the list entry and the settings.
struct TMachine {
  std::map<std::wstring, std::string> files;
  std::map<std::wstring, std::string> registry;
  bool programFolder = false;
  bool operator==(const TMachine& other) const {
    return files == other.files && registry == other.registry && programFolder == other.programFolder;
  }
};

class Transaction : public EndToEnd {
protected:

  TMachine Capture() const {
    TMachine machine;
    machine.programFolder = Exists(ProgramFolder());
    for (const std::wstring& folder : {ProgramFolder(), Group()})
      for (const std::wstring& name : Entries(folder)) machine.files[folder + L"\\" + name] = ReadFile(folder + L"\\" + name);
    for (const std::wstring& link : {ShellFolder(L"Desktop") + L"\\Quorvel Palvo Recorder.lnk",
                                     ShellFolder(L"AppData") + L"\\Microsoft\\Internet Explorer\\Quick Launch\\Quorvel Palvo Recorder.lnk"})
      if (FileExists(link)) machine.files[link] = ReadFile(link);
    for (const wchar_t* key : {ClassKey, ProgIdKey, EntryKey}) ReadTree(HKEY_LOCAL_MACHINE, key, machine.registry);
    ReadTree(HKEY_CURRENT_USER, SettingsKey, machine.registry);
    return machine;
  }

  static void ExpectSame(const TMachine& after, const TMachine& before) {
    EXPECT_EQ(after.programFolder, before.programFolder);
    for (const auto& file : before.files) {
      auto found = after.files.find(file.first);
      EXPECT_TRUE(found != after.files.end() && found->second == file.second) << Narrow(file.first) << " is not as it was";
    }
    for (const auto& file : after.files)
      EXPECT_TRUE(before.files.count(file.first)) << Narrow(file.first) << " is new";
    for (const auto& value : before.registry) {
      auto found = after.registry.find(value.first);
      EXPECT_TRUE(found != after.registry.end() && found->second == value.second) << Narrow(value.first) << " is not as it was";
    }
    for (const auto& value : after.registry)
      EXPECT_TRUE(before.registry.count(value.first)) << Narrow(value.first) << " is new";
  }

  int RunSetup(const std::wstring& arguments) {
    WindowDriver setup;
    if (!setup.Launch(options.setup, {}, arguments)) return -2;
    return setup.WaitForExit(60s);
  }

  static std::wstring Group() { return ShellFolder(L"Programs") + L"\\" + Product; }

  // The first-run settings every start of the setup stores for a user who has none: a wizard
  // left on its first page.
  void StoreFirstRunSettings() {
    Wizard first(L"en");
    ASSERT_TRUE(first.Start());
    first.Press(txExit);
    ASSERT_EQ(first.driver.WaitForExit(30s), 1602);
  }

  // A first installation killed while it writes the files (a run that finished first is removed
  // and another started).
  bool KillAFirstInstallationWhileItWritesTheFiles();

  static bool JournalLeft() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, JournalKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  // The text of the journal's file as the registry names it; empty while there is none.
  static std::string JournalText() {
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof path - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, JournalKey, L"File", RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS)
      return {};
    // Shared with the setup, which writes it.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
  }
};

// An upgrade over an installation with one file held open fails with 1603 and leaves everything
// as it was: every earlier file byte for byte, the links, the COM class, the entry, the settings.
TEST_F(Transaction, AFailedUpgradeLeavesTheEarlierInstallationAsItWas) {
  ASSERT_EQ(RunSetup(L"/S"), 0);
  // An earlier version: other bytes in its files, another version in its entry.
  for (const wchar_t* file : PayloadFiles) {
    const std::wstring path = ProgramFolder() + L"\\" + file;
    if (std::wstring(file) != L"accpal.dll") {
      ASSERT_TRUE(WriteWholeFile(path, "earlier " + Narrow(file)));
    }
  }
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, EntryKey, L"DisplayVersion", REG_SZ, L"4.4.0.0", 16), ERROR_SUCCESS);
  const TMachine before = Capture();
  HANDLE held = CreateFileW((ProgramFolder() + L"\\vorbisfile.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\upgrade.log"), 1603);
  CloseHandle(held);
  ExpectSame(Capture(), before);
  EXPECT_FALSE(JournalLeft());
  EXPECT_NE(ReadFile(L"C:\\upgrade.log").find("everything it changed is as it was"), std::string::npos);
  // Held no more, the upgrade goes through.
  EXPECT_EQ(RunSetup(L"/S"), 0);
  ExpectInstalledFiles();
}

// The last part, the Programs and Features entry, cannot be written: everything before it is
// undone too, the COM registration as it was (here: an earlier copy's, in another folder).
TEST_F(Transaction, AnEntryThatCannotBeWrittenUndoesTheRegistration) {
  ASSERT_EQ(RunSetup(L"/S"), 0);
  const std::wstring server = std::wstring(ClassKey) + L"\\InprocServer32";
  const wchar_t earlier[] = L"C:\\Earlier\\accpal.dll";
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, REG_SZ, earlier, sizeof earlier), ERROR_SUCCESS);
  ASSERT_TRUE(DenyEveryoneMachineKey(EntryKey));
  const TMachine before = Capture();
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\entry.log"), 1603);
  ExpectSame(Capture(), before);
  wchar_t registered[MAX_PATH] = {};
  DWORD size = sizeof registered;
  RegGetValueW(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, registered, &size);
  EXPECT_STREQ(registered, earlier) << "the earlier registration is back";
  EXPECT_FALSE(JournalLeft());
}

// A journal that cannot be begun (a folder holds its name in the program folder): nothing is
// changed, silent or in the wizard, and the run says why.
TEST_F(Transaction, AJournalThatCannotBeBegunChangesNothing) {
  ASSERT_TRUE(CreateDirectoryW(ProgramFolder().c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((ProgramFolder() + L"\\install.journal").c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(StoreFirstRunSettings());
  ASSERT_FALSE(SettingsValues().empty());
  const TMachine before = Capture();
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\journal.log"), 1603);
  EXPECT_NE(ReadFile(L"C:\\journal.log").find("The journal of the installation cannot be written: nothing was installed"),
            std::string::npos);
  ExpectSame(Capture(), before);
  EXPECT_FALSE(JournalLeft());

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  wizard.Press(txInstall);
  EXPECT_TRUE(WindowDriver::WaitUntil([&] { return wizard.ShowsText(txInstallationFailed); }, 60s));
  EXPECT_TRUE(WindowDriver::WaitUntil([&] { return wizard.Enabled(wizard.Button(txFinish)); }, 20s));
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1603);
  ExpectSame(Capture(), before);
  EXPECT_FALSE(JournalLeft());
}

// A setup whose payload changed since it was built (one byte of the recorder, the last file it
// writes): the change shows as the file is written, and what was written before it is undone;
// a silent run logs why, the wizard says it.
TEST_F(Transaction, ADamagedSetupUndoesWhatItWroteAndSaysSo) {
  std::string bytes = ReadFile(options.setup);
  const std::string recorder = ReadFile(options.payload + L"\\PalvoRecorder.exe");
  ASSERT_GT(recorder.size(), 4096u);
  // The whole recorder: a part of it may also be code of the setup's own.
  const std::size_t at = bytes.find(recorder);
  ASSERT_NE(at, std::string::npos) << "the recorder is not in the setup";
  bytes[at + recorder.size() / 2] = static_cast<char>(bytes[at + recorder.size() / 2] ^ 0x01);
  CreateDirectoryW(L"C:\\Damaged", nullptr);
  const std::wstring damaged = L"C:\\Damaged\\REzezuSetup.exe";
  ASSERT_TRUE(WriteWholeFile(damaged, bytes));
  const std::wstring built = options.setup;
  options.setup = damaged;
  ASSERT_NO_FATAL_FAILURE(StoreFirstRunSettings());
  const TMachine before = Capture();

  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\damaged.log"), 1603);
  const std::string log = ReadFile(L"C:\\damaged.log");
  EXPECT_NE(log.find("File written: " + Narrow(ProgramFolder()) + "\\accpal.dll"), std::string::npos)
      << "the files before it were written";
  EXPECT_NE(log.find("Damaged payload resource: PALVORECORDER"), std::string::npos) << log;
  EXPECT_NE(log.find("The setup is damaged: nothing was installed"), std::string::npos);
  ExpectSame(Capture(), before);
  EXPECT_FALSE(JournalLeft());

  Wizard wizard(L"en");
  ASSERT_TRUE(wizard.StartOnAudioPage());
  wizard.Press(txInstall);
  EXPECT_NE(wizard.Answer(IDOK).find(L"This setup is damaged"), std::wstring::npos);
  EXPECT_TRUE(WindowDriver::WaitUntil([&] { return wizard.ShowsText(txInstallationFailed); }, 30s));
  EXPECT_TRUE(WindowDriver::WaitUntil([&] { return wizard.Enabled(wizard.Button(txFinish)); }, 20s));
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 1603);
  ExpectSame(Capture(), before);
  options.setup = built;
}

// A first installation whose last part (the Programs and Features entry) cannot be written
// leaves nothing: no payload file, no program folder, no link, and the COM class and ProgID it
// had registered by then are gone again.
TEST_F(Transaction, AFailedFirstInstallationLeavesNothing) {
  RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
  ASSERT_TRUE(DenyEveryoneMachineKey(EntryKey));
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\first.log"), 1603);
  const std::string log = ReadFile(L"C:\\first.log");
  EXPECT_NE(log.find("COM registration of"), std::string::npos) << "the failure came after the registration";
  EXPECT_FALSE(Exists(ProgramFolder())) << "the program folder it made";
  EXPECT_FALSE(Exists(Group()));
  for (const wchar_t* key : {ClassKey, ProgIdKey}) {
    HKEY open = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &open), ERROR_SUCCESS) << Narrow(key);
    if (open) RegCloseKey(open);
  }
  EXPECT_FALSE(JournalLeft());
}

// A run killed while it writes the files is undone by the next run, before anything else: here
// one that cannot install (a folder that cannot be made), so all that is left is the undoing.
TEST_F(Transaction, AKilledInstallationIsUndoneByTheNextRun) {
  ASSERT_TRUE(KillAFirstInstallationWhileItWritesTheFiles()) << "no run was caught while it wrote the files";
  ASSERT_TRUE(JournalLeft()) << "a killed run leaves its journal";
  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\next.log /D=C:\\No Such Parent\\Recorder"), 1603);
  EXPECT_NE(ReadFile(L"C:\\next.log").find("An installation that ended before it finished was undone"),
            std::string::npos);
  EXPECT_FALSE(JournalLeft());
  for (const wchar_t* file : PayloadFiles) EXPECT_FALSE(FileExists(ProgramFolder() + L"\\" + file)) << Narrow(file);
  EXPECT_FALSE(Exists(ProgramFolder())) << "the folder the killed run made";
  for (const std::wstring& name : Entries(ProgramFolder())) ADD_FAILURE() << "left behind: " << Narrow(name);
}

// A run's journal that cannot be ended yet (a file it made is held by another program) stops
// the next run before it changes anything, with 1603, and stays for a later run, which ends it
// once the file is free.
TEST_F(Transaction, ARunLeftThatCannotBeUndoneYetStopsTheNextOne) {
  CreateDirectoryW(L"C:\\Earlier", nullptr);
  const std::wstring made = L"C:\\Earlier\\libgain.dll";
  // A journal as the setup's earlier version left it (its lines in the registry) naming the
  // file, which this test holds open.
  auto leaveRun = [&] {
    HANDLE file = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, JournalKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const std::wstring steps = L"F\t" + made + L'\0' + L'\0';
    RegSetValueExW(key, L"Steps", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(steps.data()),
                   static_cast<DWORD>(steps.size() * sizeof(wchar_t)));
    RegCloseKey(key);
    return file;
  };
  HANDLE file = leaveRun();
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  EXPECT_EQ(RunSetup(L"/S /LOG=C:\\held.log"), 1603);
  EXPECT_NE(ReadFile(L"C:\\held.log").find("could not be undone in full: nothing was installed"), std::string::npos);
  EXPECT_FALSE(Exists(ProgramFolder())) << "nothing was installed";
  EXPECT_TRUE(JournalLeft());
  EXPECT_TRUE(FileExists(made));

  CloseHandle(file);
  EXPECT_EQ(RunSetup(L"/S"), 0);
  EXPECT_FALSE(FileExists(made));
  EXPECT_FALSE(JournalLeft());
  ExpectInstalledFiles();

  // The uninstaller too: it removes nothing while the run left cannot be ended.
  file = leaveRun();
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 3);
  ExpectInstalledFiles();
  EXPECT_TRUE(JournalLeft());
  CloseHandle(file);
  WindowDriver again;
  ASSERT_TRUE(again.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(again.WaitForExit(60s), 0);
  EXPECT_FALSE(JournalLeft());
  EXPECT_FALSE(FileExists(made));
}

// Kills a silent run as soon as its journal names a library about to be written (its files are
// being written); false when no run could be caught so.
bool KillWhileItWritesTheFiles(const std::function<bool()>& journalNamesALibrary, const std::function<void()>& startAgain) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    WindowDriver setup;
    if (!setup.Launch(options.setup, {}, L"/S")) return false;
    bool caught = false;
    while (setup.Running() && !caught) caught = journalNamesALibrary();
    if (caught) {
      std::vector<HANDLE> threads = setup.SuspendAllThreadsBut(0);
      setup.Terminate();
      WindowDriver::Resume(threads);
      return true;
    }
    setup.WaitForExit(60s);
    startAgain();
  }
  return false;
}

bool Transaction::KillAFirstInstallationWhileItWritesTheFiles() {
  return KillWhileItWritesTheFiles([] { return JournalText().find(".dll\t") != std::string::npos; }, [this] {
    WindowDriver uninstaller;
    uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet");
    uninstaller.WaitForExit(60s);
    for (const wchar_t* file : PayloadFiles) DeleteFileW((ProgramFolder() + L"\\" + file).c_str());
    RemoveDirectoryW(ProgramFolder().c_str());
  });
}

// An uninstallation killed midway is a transaction left behind like an installation's: the next
// uninstaller ends it (puts back what it had removed) and removes the installation, and a setup
// run after the kill installs cleanly. Killed as its journal names, in turn, the COM class, a
// link and the first program file.
TEST_F(Transaction, AKilledUninstallationIsEndedByTheNextRun) {
  const struct {
    const char* point;
    const char* line;
    bool setupFirst;  // a setup, rather than the uninstaller, is the next run
  } points[] = {{"the COM class", "KEY\tHKLM\t", false}, {"a link", "LINK\t", true}, {"a program file", "FILE\t", false}};
  for (const auto& point : points) {
    ASSERT_EQ(RunSetup(L"/S"), 0) << point.point;
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      WindowDriver uninstaller;
      ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
      // The journal is read while the uninstaller stands still, and it is killed in that very state:
      // a removal is quick, and one killed a moment after the line was seen may have ended.
      while (uninstaller.Running() && !caught) {
        std::vector<HANDLE> threads = uninstaller.SuspendAllThreadsBut(0);
        caught = JournalText().find(point.line) != std::string::npos;
        if (caught) uninstaller.Terminate();
        WindowDriver::Resume(threads);
      }
      if (!caught) {
        uninstaller.WaitForExit(60s);
        ASSERT_EQ(RunSetup(L"/S"), 0);
      }
    }
    ASSERT_TRUE(caught) << "no uninstallation was caught at " << point.point;
    EXPECT_TRUE(JournalLeft()) << point.point;
    if (point.setupFirst) {
      EXPECT_EQ(RunSetup(L"/S"), 0) << point.point;
      ExpectInstalledFiles();
      EXPECT_FALSE(JournalLeft()) << point.point;
    }
    WindowDriver again;
    ASSERT_TRUE(again.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
    EXPECT_EQ(again.WaitForExit(60s), 0) << point.point;
    EXPECT_FALSE(JournalLeft()) << point.point;
    for (const wchar_t* file : PayloadFiles)
      EXPECT_EQ(FileExists(ProgramFolder() + L"\\" + file), std::wstring(file) == L"uninstall.exe")
          << point.point << ": " << Narrow(file);
    HKEY entry = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, EntryKey, 0, KEY_READ, &entry), ERROR_SUCCESS) << point.point;
    if (entry) RegCloseKey(entry);
    EXPECT_FALSE(Exists(ShellFolder(L"Programs") + L"\\" + Product)) << point.point;
  }
}

// The installed uninstaller ends a run the setup left, even one that was writing the uninstaller
// itself, and then removes the installation: an upgrade killed midway is undone (the earlier
// uninstaller's file back in its place), and what is installed goes.
TEST_F(Transaction, TheUninstallerEndsAKilledUpgradeAndRemovesTheInstallation) {
  ASSERT_EQ(RunSetup(L"/S"), 0);
  ASSERT_TRUE(KillWhileItWritesTheFiles([] { return JournalText().find(".dll\t") != std::string::npos; },
                                        [] {}))
      << "no run was caught while it wrote the files";
  ASSERT_TRUE(JournalLeft());
  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 0) << "the run is ended and the installation removed";
  EXPECT_FALSE(JournalLeft());
  for (const wchar_t* file : PayloadFiles)
    if (std::wstring(file) != L"uninstall.exe") {
      EXPECT_FALSE(FileExists(ProgramFolder() + L"\\" + file)) << Narrow(file);
    }
  for (const wchar_t* key : {ClassKey, ProgIdKey, EntryKey}) {
    HKEY open = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &open), ERROR_SUCCESS) << Narrow(key);
    if (open) RegCloseKey(open);
  }
  EXPECT_FALSE(Exists(Group()));
  // What is left goes when Windows starts next: the uninstaller's files and the folder.
  for (const std::wstring& name : Entries(ProgramFolder()))
    EXPECT_TRUE(DeletedAtNextStart(ProgramFolder() + L"\\" + name)) << "left for good: " << Narrow(name);
  EXPECT_TRUE(DeletedAtNextStart(ProgramFolder()));
}

// A first installation killed midway, and its uninstaller run: the run is undone, which leaves
// nothing to remove but the uninstaller itself, which goes with the folder at the next start.
TEST_F(Transaction, TheUninstallerEndsAKilledFirstInstallation) {
  ASSERT_TRUE(KillAFirstInstallationWhileItWritesTheFiles()) << "no run was caught while it wrote the files";
  ASSERT_TRUE(FileExists(ProgramFolder() + L"\\uninstall.exe"));
  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 0);
  EXPECT_FALSE(JournalLeft());
  for (const wchar_t* file : PayloadFiles) EXPECT_FALSE(FileExists(ProgramFolder() + L"\\" + file)) << Narrow(file);
  EXPECT_TRUE(DeletedAtNextStart(ProgramFolder() + L"\\uninstall.exe.rzgone"));
  EXPECT_TRUE(DeletedAtNextStart(ProgramFolder()));
}

// A journal that names what is not the product's own (damaged, or written by someone else)
// harms nothing: the setup and the uninstaller leave it and everything as it is, and say so.
TEST_F(Transaction, AJournalThatCannotBeTrustedChangesNothing) {
  ASSERT_EQ(RunSetup(L"/S"), 0);
  ASSERT_TRUE(WriteWholeFile(L"C:\\victim.txt", "victim"));
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\RzCanary", L"alive", REG_SZ, L"yes", 8), ERROR_SUCCESS);
  const TMachine before = Capture();
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  const std::wstring journalFile = ProgramFolder() + L"\\install.journal";
  auto leaveFile = [&](const std::string& text) {
    ASSERT_TRUE(WriteWholeFile(journalFile, text));
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, JournalKey, L"File", REG_SZ, journalFile.c_str(),
                              static_cast<DWORD>((journalFile.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  };
  auto leaveEarlier = [&](const std::wstring& line, const std::vector<BYTE>& snapshot) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, JournalKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring steps = line + L'\0' + L'\0';
    RegSetValueExW(key, L"Steps", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(steps.data()),
                   static_cast<DWORD>(steps.size() * sizeof(wchar_t)));
    RegSetValueExW(key, L"Snapshot0", 0, REG_BINARY, snapshot.data(), static_cast<DWORD>(snapshot.size()));
    RegCloseKey(key);
  };
  const std::string header = FormatJournalLine({"SETUP", {L"2", ProgramFolder()}});
  const Case cases[] = {
      // The earlier versions' journal: "the key as it was: none" for HKLM's root, and any file.
      {"HKLM's whole tree", [&] { leaveEarlier(L"K\tHKLM\t\tSnapshot0", {0, 0, 0, 0}); }},
      {"any file", [&] { leaveEarlier(L"F\tC:\\victim.txt", {}); }},
      // This version's: a file outside the program folder, a line whose checksum is wrong.
      {"a file outside the program folder",
       [&] { leaveFile(header + FormatJournalLine({"FILE", {L"C:\\victim.txt", L"", L"0"}})); }},
      {"a line whose checksum is wrong",
       [&] {
         std::string line = FormatJournalLine({"FILE", {ProgramFolder() + L"\\ogg.dll", L"", L"0"}});
         line[line.size() - 2] = line[line.size() - 2] == '0' ? '1' : '0';
         leaveFile(header + line);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave();
    EXPECT_EQ(RunSetup(L"/S /LOG=C:\\untrusted.log"), 1603);
    EXPECT_NE(ReadFile(L"C:\\untrusted.log").find("cannot be trusted: nothing was changed, nothing was installed"),
              std::string::npos);
    WindowDriver uninstaller;
    ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
    EXPECT_EQ(uninstaller.WaitForExit(60s), 3) << "nothing removed";
    EXPECT_TRUE(JournalLeft()) << "the journal stays for an administrator to look at";
    EXPECT_EQ(ReadFile(L"C:\\victim.txt"), "victim");
    HKEY canary = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\RzCanary", 0, KEY_READ, &canary), ERROR_SUCCESS);
    if (canary) RegCloseKey(canary);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, JournalKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, JournalKey);
    DeleteFileW(journalFile.c_str());
    DeleteFileW(L"C:\\untrusted.log");
    ExpectSame(Capture(), before);
  }

  // The wizard says so.
  leaveEarlier(L"F\tC:\\victim.txt", {});
  WindowDriver wizard;
  ASSERT_TRUE(wizard.Launch(options.setup));
  HWND box = wizard.WaitForMessageBox(30s);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(WindowDriver::MessageBoxText(box).find(L"the record of what it changed is damaged"), std::wstring::npos);
  WindowDriver::PressMessageBoxButton(box, IDOK);
  EXPECT_EQ(wizard.WaitForExit(30s), 1603);
  EXPECT_EQ(ReadFile(L"C:\\victim.txt"), "victim");
}

// The uninstaller waits its turn with the setups: while one runs (its journal is its own),
// the uninstaller removes nothing and ends with 1618, as Windows Installer does while another
// installation runs.
TEST_F(Transaction, TheUninstallerRemovesNothingWhileASetupRuns) {
  ASSERT_EQ(RunSetup(L"/S"), 0);
  auto running = std::make_unique<TSetupLock>();  // as a running setup holds it
  ASSERT_EQ(running->State(), lkHeld);
  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(uninstaller.WaitForExit(60s), 1618);
  ExpectInstalledFiles();
  running.reset();
  WindowDriver again;
  ASSERT_TRUE(again.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  EXPECT_EQ(again.WaitForExit(60s), 0);
  for (const wchar_t* file : PayloadFiles)
    if (std::wstring(file) != L"uninstall.exe") {
      EXPECT_FALSE(FileExists(ProgramFolder() + L"\\" + file)) << Narrow(file);
    }
}

// Uninstalled and installed again before Windows restarts: the deletions the uninstaller left
// for the next start name nothing of the new installation.
TEST_F(Transaction, AnInstallationRightAfterAnUninstallationSurvivesTheRestart) {
  ASSERT_EQ(RunSetup(L"/S"), 0);
  WindowDriver uninstaller;
  ASSERT_TRUE(uninstaller.Launch(ProgramFolder() + L"\\uninstall.exe", {}, L"/quiet"));
  ASSERT_EQ(uninstaller.WaitForExit(60s), 0);
  ASSERT_TRUE(DeletedAtNextStart(ProgramFolder() + L"\\uninstall.exe")) << "the uninstaller queued its own file";
  ASSERT_TRUE(DeletedAtNextStart(ProgramFolder()));
  ASSERT_EQ(RunSetup(L"/S"), 0);
  const std::wstring folder = L"\\??\\" + ProgramFolder();
  for (const TPendingOperation& operation : PendingOperationsAtNextStart()) {
    const bool inTheFolder = CompareStringOrdinal(operation.source.substr(0, folder.size()).c_str(), -1,
                                                  folder.c_str(), -1, TRUE) == CSTR_EQUAL;
    EXPECT_FALSE(operation.destination.empty() && inTheFolder) << "queued for the next start: " << Narrow(operation.source);
  }
  ExpectInstalledFiles();
}

}  // namespace
