// Repair.exe registers accpal.dll again only in a real installation, judged as the uninstaller
// judges it: a program folder that administrators alone can change, the setup's record in it,
// and the library that record names as it was installed (its SHA-256, a plain file of one
// name). Without the record, or beside any other library, it loads nothing, says why and ends
// with exit code 2.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>

#include <functional>
#include <string>
#include <vector>

#include "PalvoAccess.h"
#include "PayloadTestSupport.h"
#include "PlantedLibraryPath.h"
#include "RecordedInstallation.h"

namespace {

const std::wstring ClassKey = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
const std::wstring ServerKey = ClassKey + L"\\InprocServer32";
const wchar_t* const Library = L"accpal.dll";
const wchar_t* const Repair = L"Repair.exe";

// Exit codes of Repair.exe (payload/README.md).
const long Repaired = 0, Failed = 1, NotAnInstallation = 2;

// A new folder with the access list given. (Wine keeps no access list of a file, only its mode:
// what shows is who may write.)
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

// Creates the class and asks it for its version; the HRESULT of the first failing step.
HRESULT UseObject(ULONG& version) {
  IPalvoAccess* access = nullptr;
  HRESULT result = CoCreateInstance(CLSID_PalvoAccess, nullptr, CLSCTX_INPROC_SERVER, IID_IPalvoAccess,
                                    reinterpret_cast<void**>(&access));
  if (FAILED(result)) return result;
  result = access->GetVersion(&version);
  access->Release();
  return result;
}

class RepairTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH));
    programFiles_ = programFiles;
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    // A planted library (PLANTED_LIBRARY_PATH) that something loads writes its path there.
    plantLog_ = std::wstring(temp) + L"planted.log";
    DeleteFileW(plantLog_.c_str());
    SetEnvironmentVariableW(L"RZ_PLANT_LOG", plantLog_.c_str());
  }

  void TearDown() override {
    CoFreeUnusedLibraries();
    ForgetTheClass();
    DeleteFileW(plantLog_.c_str());
    SetEnvironmentVariableW(L"RZ_PLANT_LOG", nullptr);
    for (const std::wstring& folder : folders_) RemoveTree(folder);
    CoUninitialize();
  }

  static void ForgetTheClass() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, PALVO_ACCESS_PROGID);
  }

  // An installation as the setup leaves it, in a new folder under Program Files (a library a
  // test has loaded cannot be removed, so no folder is used twice): Repair.exe and accpal.dll,
  // and the record naming both with their SHA-256. `sddl`: the folder's own access list
  // instead of the one Program Files passes on. Empty when it could not be made.
  std::wstring Install(const wchar_t* sddl = nullptr) {
    static int count = 0;
    const std::wstring folder = programFiles_ + L"\\Quorvel Palvo Recorder " + std::to_wstring(++count);
    folders_.push_back(folder);
    const bool made = sddl ? CreateFolderWithSddl(folder, sddl) : CreateDirectoryW(folder.c_str(), nullptr) != FALSE;
    if (!made || !CopyPayloadFiles({Repair, Library}, folder) ||
        !WriteRecord(folder, {Recorded(folder, Repair), Recorded(folder, Library)}))
      return std::wstring();
    return folder;
  }

  std::wstring programFiles_, plantLog_;
  std::vector<std::wstring> folders_;
};

TEST_F(RepairTest, RegistersTheInstalledLibraryAgain) {
  const std::wstring folder = Install();
  ASSERT_FALSE(folder.empty());
  ULONG version = 0;
  ASSERT_EQ(REGDB_E_CLASSNOTREG, UseObject(version)) << "the registration is lost";

  EXPECT_EQ(Repaired, RunProgram(folder + L"\\Repair.exe", L"/quiet"));
  EXPECT_EQ(folder + L"\\accpal.dll", ReadStringValue(HKEY_CLASSES_ROOT, ServerKey, nullptr));
  EXPECT_EQ(PALVO_ACCESS_PROGID, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\ProgID", nullptr));
  EXPECT_EQ(S_OK, UseObject(version));
}

TEST_F(RepairTest, FailsWithoutTheLibrary) {
  const std::wstring folder = Install();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(DeleteFileW((folder + L"\\accpal.dll").c_str()));

  HANDLE process = StartProgram(folder + L"\\Repair.exe", L"");
  ASSERT_NE(nullptr, process);
  EXPECT_EQ(L"Quorvel Palvo Recorder could not be repaired. Please install it again.", AnswerTheMessage(process));
  EXPECT_EQ(Failed, WaitForExit(process));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
}

// How a folder with Repair.exe differs from an installation.
struct TNotInstallationCase {
  const char* what;
  const wchar_t* sddl;  // the folder's own access list; null: as Program Files passes it on
  std::function<bool(const std::wstring& folder)> change;  // false when it could not be made
  bool quiet;
};

TEST_F(RepairTest, LoadsNothingButTheInstalledLibrary) {
  // The marker works: a planted library that the record names is loaded, and leaves its path.
  // (It has no DllRegisterServer: the registration fails.)
  const std::wstring recordedPlant = Install();
  ASSERT_FALSE(recordedPlant.empty());
  ASSERT_TRUE(CopyFileW(PLANTED_LIBRARY_PATH, (recordedPlant + L"\\accpal.dll").c_str(), FALSE));
  ASSERT_TRUE(WriteRecord(recordedPlant, {Recorded(recordedPlant, Repair), Recorded(recordedPlant, Library)}));
  EXPECT_EQ(Failed, RunProgram(recordedPlant + L"\\Repair.exe", L"/quiet"));
  ASSERT_TRUE(FileExists(plantLog_)) << "a planted library that is loaded leaves no mark";
  ASSERT_TRUE(DeleteFileW(plantLog_.c_str()));

  const TNotInstallationCase cases[] = {
      {"no record", nullptr,
       [](const std::wstring& folder) { return DeleteFileW((folder + L"\\uninstall.dat").c_str()) != FALSE; }, false},
      {"a record that names no library", nullptr,
       [](const std::wstring& folder) { return WriteRecord(folder, {Recorded(folder, Repair)}); }, true},
      {"the installed library, recorded with another digest", nullptr,
       [](const std::wstring& folder) {
         return WriteRecord(folder, {Recorded(folder, Repair), {Library, std::string(64, '0')}});
       },
       true},
      {"another library in the place of the recorded one", nullptr,
       [](const std::wstring& folder) {
         return CopyFileW(PLANTED_LIBRARY_PATH, (folder + L"\\accpal.dll").c_str(), FALSE) != FALSE;
       },
       false},
      {"the recorded library as a second name of a file in a folder others may write to", nullptr,
       [this](const std::wstring& folder) {
         const std::wstring elsewhere = MakeTempFolder(L"second name ");
         folders_.push_back(elsewhere);
         const std::wstring library = folder + L"\\accpal.dll", other = elsewhere + L"\\accpal.dll";
         return !elsewhere.empty() && MoveFileW(library.c_str(), other.c_str()) &&
                CreateHardLinkW(library.c_str(), other.c_str(), nullptr);
       },
       true},
      {"a folder others may change", L"D:(A;OICI;FA;;;WD)", [](const std::wstring&) { return true; }, true},
  };
  for (const TNotInstallationCase& c : cases) {
    const std::wstring folder = Install(c.sddl);
    ASSERT_FALSE(folder.empty()) << c.what;
    ASSERT_TRUE(c.change(folder)) << c.what;

    HANDLE process = StartProgram(folder + L"\\Repair.exe", c.quiet ? L"/quiet" : L"");
    ASSERT_NE(nullptr, process) << c.what;
    if (!c.quiet) {
      EXPECT_NE(std::wstring::npos, AnswerTheMessage(process).find(L"Nothing was repaired")) << c.what;
    }
    EXPECT_EQ(NotAnInstallation, WaitForExit(process)) << c.what;
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey)) << c.what << ": the library beside it was loaded";
    EXPECT_FALSE(FileExists(plantLog_)) << c.what << ": the planted library was loaded";
    ForgetTheClass();
    DeleteFileW(plantLog_.c_str());
  }
}

}  // namespace
