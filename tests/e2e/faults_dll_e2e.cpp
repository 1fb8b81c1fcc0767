// A setup program is often started from a downloads folder, where a DLL named like one the
// setup loads may have been dropped. With Wine told to prefer such a native DLL, the setup
// must still load none of them and install as usual.

#include "EndToEnd.h"

#include <objbase.h>

using namespace std::chrono_literals;

namespace {

// Every library the setup's process loads by name after it starts. kernel32, its base and
// the C runtime are loaded with the program itself (known DLLs on Windows). Left out:
// msimg32, which Wine's own theme library delay-loads through Wine's loader along the plain
// search order, whatever the process has narrowed it to (Windows' loader honours it).
const wchar_t* const SystemLibraries[] = {
    L"user32",  L"gdi32",  L"advapi32", L"comctl32",      L"ole32", L"oleaut32", L"shell32",
    L"version", L"uxtheme", L"imm32",   L"shcore",        L"shlwapi", L"propsys", L"windowscodecs",
    L"zlib1",   L"combase", L"rpcrt4",  L"sechost",       L"win32u"};

class PlantedLibraries : public EndToEnd {
protected:
  const std::wstring downloads = L"C:\\users\\Public\\Downloads";
  const std::wstring log = L"C:\\planted.log";

  void SetUp() override {
    EndToEnd::SetUp();
    CreateDirectoryW(downloads.c_str(), nullptr);
    // Programs started from here on prefer a native DLL of these names to Wine's own.
    HKEY overrides;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &overrides, nullptr),
              ERROR_SUCCESS);
    const wchar_t nativeFirst[] = L"native,builtin";
    for (const wchar_t* name : SystemLibraries) {
      ASSERT_TRUE(CopyFileW(BesideThisProgram(L"planted_library.dll").c_str(),
                            (downloads + L"\\" + name + L".dll").c_str(), FALSE));
      RegSetValueExW(overrides, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(nativeFirst), sizeof nativeFirst);
    }
    RegCloseKey(overrides);
    SetEnvironmentVariableW(L"RZ_PLANT_LOG", log.c_str());
  }
};

TEST_F(PlantedLibraries, SetupFromDownloadsLoadsNoneOfThem) {
  // The planted files do work on a program that does not defend itself.
  std::wstring loader = downloads + L"\\plain_loader.exe";
  ASSERT_TRUE(CopyFileW(BesideThisProgram(L"plain_loader.exe").c_str(), loader.c_str(), FALSE));
  WindowDriver plain;
  ASSERT_TRUE(plain.Launch(loader, {}, L"version.dll"));
  EXPECT_EQ(plain.WaitForExit(30s), 0);
  ASSERT_EQ(ReadFile(log), Narrow(downloads) + "\\version.dll\n") << "the planted library was not preferred";
  ASSERT_TRUE(DeleteFileW(log.c_str()));

  std::wstring setup = downloads + L"\\REzezuSetup.exe";
  ASSERT_TRUE(CopyFileW(options.setup.c_str(), setup.c_str(), FALSE));
  options.setup = setup;
  Wizard wizard(L"en");
  InstallThroughWizard(wizard, L"");
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);

  EXPECT_FALSE(FileExists(log)) << "a planted library was loaded:\n" << ReadFile(log);
  ExpectInstalledFiles();
  ExpectProgramGroup();
  ExpectComServerRegistered();
}

}  // namespace
