// End-to-end faults of the payload files: a file of the program folder that another process
// holds open, and a disk that fills up in the middle of a file. The installation fails and is
// undone: every file of the program folder is its old version, and nothing is left beside them.

#include "EndToEnd.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

using namespace std::chrono_literals;

namespace {

// A small, distinct earlier version of each payload file.
std::string OldBytes(const std::wstring& file) { return "earlier " + Narrow(file) + "\r\n"; }

std::string NewBytes(const std::wstring& file) { return ReadFile(options.payload + L"\\" + file); }

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  return CloseHandle(file) && ok;
}

std::set<std::wstring> FolderEntries(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.insert(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

std::set<std::wstring> PayloadNames() { return {std::begin(PayloadFiles), std::end(PayloadFiles)}; }

class FileFaults : public EndToEnd {
protected:
  std::wstring folder_ = ProgramFolder();  // where the user installs

  // The program folder with an earlier version of every payload file in it.
  void PlaceOldVersions() {
    CreateDirectoryW(folder_.c_str(), nullptr);
    for (const wchar_t* file : PayloadFiles) ASSERT_TRUE(WriteBytes(folder_ + L"\\" + file, OldBytes(file)));
  }

  // Installs into folder_ with every other choice left as it is; returns whether the
  // finish page reports success.
  bool InstallWithDefaults() {
    Wizard wizard(L"en");
    EXPECT_TRUE(wizard.StartOnFolderPage());
    auto edits = wizard.Edits();
    EXPECT_EQ(edits.size(), 3u);
    if (!edits.empty() && edits[0].text != folder_) WindowDriver::SetText(edits[0].handle, folder_);
    wizard.Press(txNext);
    EXPECT_TRUE(wizard.WaitForPage(txAudioTitle));
    wizard.Press(txInstall);
    EXPECT_TRUE(WindowDriver::WaitUntil([&] { return wizard.ShowsFormatted(txFinishTitle) || wizard.ShowsText(txInstallationFailed); }, 60s))
        << "neither the finish nor the failure page";
    // Finish is enabled last, once the page shows what it keeps.
    EXPECT_TRUE(WindowDriver::WaitUntil([&] { return wizard.Enabled(wizard.Button(txFinish)); }, 20s));
    const bool finished = wizard.ShowsFormatted(txFinishTitle), failed = wizard.ShowsText(txInstallationFailed);
    EXPECT_TRUE(wizard.ShowsText(txFinishDetail)) << "the details stay on the page after success and failure";
    wizard.Press(txFinish);
    EXPECT_EQ(wizard.driver.WaitForExit(30s), failed ? 1603 : 0) << "1603: the installation failed";
    return finished && !failed;
  }

  // Each payload file holds its old or its new bytes in full, and nothing else is there.
  void ExpectNoFileTruncated() {
    for (const wchar_t* file : PayloadFiles) {
      std::string bytes = ReadFile(folder_ + L"\\" + file);
      EXPECT_TRUE(bytes == OldBytes(file) || bytes == NewBytes(file))
          << Narrow(file) << " holds " << bytes.size() << " bytes, neither version";
    }
    EXPECT_EQ(FolderEntries(folder_), PayloadNames()) << "a new file was left behind";
  }

  void ExpectSettingsStored(bool stored) {
    if (stored) EXPECT_EQ(SettingText(L"apppath"), folder_);
    else EXPECT_EQ(SettingsValues().count(L"apppath"), 0u) << "no choice is stored after a failure";
  }
};

// --- one payload file held open without sharing by another process ---

class HeldPayloadFile : public FileFaults, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(HeldPayloadFile, TheInstallationFailsAndEveryEarlierFileIsAsItWas) {
  const std::wstring held = GetParam();
  PlaceOldVersions();
  HANDLE holder = CreateFileW((folder_ + L"\\" + held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  // A file that cannot be written fails the installation, and the installation is undone: a
  // recorder beside libraries of another version is no installation.
  EXPECT_FALSE(InstallWithDefaults());
  CloseHandle(holder);

  for (const wchar_t* file : PayloadFiles)
    EXPECT_EQ(ReadFile(folder_ + L"\\" + file), OldBytes(file)) << Narrow(file) << ": every earlier file as it was";
  EXPECT_EQ(FolderEntries(folder_), PayloadNames()) << "a new or moved-aside file was left behind";
  ExpectSettingsStored(false);
  EXPECT_EQ(UninstallEntryText(L"UninstallString"), L"<missing>") << "no entry for an installation that failed";
}

std::string CaseName(const ::testing::TestParamInfo<const wchar_t*>& info) {
  std::string name = Narrow(info.param);
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, HeldPayloadFile, ::testing::ValuesIn(PayloadFiles), CaseName);

// --- the disk filling up in the middle of a payload file ---

// The small file system the fixtures mount, as the drive the test's prefix has for it
// (RZ_SMALL_DISK, "Y:"): a program folder right under a drive's root, where no folder on its way
// is a mount point.
std::wstring SmallDisk() {
  const char* drive = std::getenv("RZ_SMALL_DISK");
  if (!drive || !*drive) return {};
  return std::wstring(drive, drive + std::char_traits<char>::length(drive));
}

constexpr int Skipped = 77;  // the scenario's SKIP_RETURN_CODE
constexpr ULONGLONG Block = 4096;
// The room the installation's journal takes in the program folder when it begins.
constexpr ULONGLONG JournalRoom = 64 << 10;
ULONGLONG Blocks(ULONGLONG bytes) { return (bytes + Block - 1) / Block * Block; }

ULONGLONG FreeBytes(const std::wstring& folder) {
  ULARGE_INTEGER available{}, total{};
  GetDiskFreeSpaceExW(folder.c_str(), &available, &total, nullptr);
  return available.QuadPart;
}

class DiskFull : public FileFaults {
protected:
  void SetUp() override {
    FileFaults::SetUp();
    disk_ = SmallDisk();
    ULARGE_INTEGER available{}, total{};
    if (disk_.empty() || !GetDiskFreeSpaceExW(disk_.c_str(), &available, &total, nullptr) ||
        total.QuadPart > 64ull << 20) {
      // Exits with the skip code: a case that could not be set up must not show as passed.
      std::cout << "SKIPPED: no small file system at RZ_SMALL_DISK (mounting a tmpfs needs root)" << std::endl;
      std::exit(Skipped);
    }
    RemoveEverything(disk_);
    folder_ = disk_ + L"\\" + Product;
  }

  static void RemoveEverything(const std::wstring& folder) {
    for (const std::wstring& name : FolderEntries(folder)) {
      std::wstring path = folder + L"\\" + name;
      if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveEverything(path);
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    }
  }

  // Fills the disk so that every payload file before `failing` fits in full beside its old
  // version (moved aside until the installation is complete), and `failing` runs out of
  // space halfway.
  void FillUpTo(const std::wstring& failing) {
    ULONGLONG budget = JournalRoom;
    for (const wchar_t* file : PayloadFiles) {
      ULONGLONG size = Blocks(NewBytes(file).size());
      if (file == failing) {
        budget += size / 2 / Block * Block;
        break;
      }
      budget += size;
    }
    ULONGLONG free = FreeBytes(disk_);
    ASSERT_GT(free, budget) << "the small disk is too small for the payload";
    const std::wstring filler = disk_ + L"\\filler.bin";
    HANDLE file =
        CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string chunk(1 << 16, 'f');
    for (ULONGLONG left = free - budget; left > 0;) {
      DWORD size = static_cast<DWORD>(std::min<ULONGLONG>(left, chunk.size())), written = 0;
      if (!WriteFile(file, chunk.data(), size, &written, nullptr) || written == 0) break;
      left -= written;
    }
    CloseHandle(file);
    ULONGLONG left = FreeBytes(disk_);
    ASSERT_LE(left, budget + Block);
    ASSERT_GE(left + Block, budget);
  }

  std::wstring disk_;
};

// A payload file runs out of space halfway: the recorder (the last file), the COM library (the
// one that is held once written). Everything written before is undone.
class DiskFullAt : public DiskFull, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(DiskFullAt, RunsOutOfSpaceMidway) {
  PlaceOldVersions();
  FillUpTo(GetParam());

  EXPECT_FALSE(InstallWithDefaults()) << "a payload file that cannot be written fails the installation";

  ExpectNoFileTruncated();
  for (const wchar_t* file : PayloadFiles)
    EXPECT_EQ(ReadFile(folder_ + L"\\" + file), OldBytes(file)) << Narrow(file) << ": undone";
  ExpectSettingsStored(false);
}

// The files that run out of space (each case in a prefix of its own: faults_files_e2e.cmake).
struct DiskFullCase {
  const char* name;
  const wchar_t* file;
};
const DiskFullCase DiskFullCases[] = {
    {"PalvoRecorder_exe", L"PalvoRecorder.exe"},
    {"accpal_dll", L"accpal.dll"},
};
const wchar_t* DiskFullFiles[] = {DiskFullCases[0].file, DiskFullCases[1].file};

INSTANTIATE_TEST_SUITE_P(Files, DiskFullAt, ::testing::ValuesIn(DiskFullFiles), CaseName);

}  // namespace
