// Program folders in a double-byte code page, driven through the real REzezuSetup.exe under
// the Chinese locale (code page 936): a folder whose name ends in a character whose second
// byte is 0x5C, the byte of "\", typed on the folder page. The files, the links and the COM
// registration must name paths inside that folder, not files beside it whose names begin
// with the folder's name. Each case runs in a Wine prefix of its own (see
// faults_codepage_e2e.cmake).

#include "EndToEnd.h"

#include <ostream>

using namespace std::chrono_literals;

namespace {

struct CodePageFolderCase {
  const char* name;
  std::wstring lastCharacter;  // the folder name's last character
  std::string ansiBytes;       // that character in code page 936
};

void PrintTo(const CodePageFolderCase& c, std::ostream* out) { *out << c.name; }

const CodePageFolderCase CodePageFolderCases[] = {
    {"Shallow", L"\x6DFA", "\x9C\x5C"},  // 淺
    {"Cage", L"\x7C60", "\xBB\x5C"},     // 籠
};

class CodePageFolders : public EndToEnd, public ::testing::WithParamInterface<CodePageFolderCase> {};

TEST_P(CodePageFolders, InstallIntoTheFolder) {
  const CodePageFolderCase& c = GetParam();
  ASSERT_EQ(GetACP(), 936u) << "the run needs the Chinese locale";
  wchar_t programFiles[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
  const std::wstring parent = programFiles;
  const std::wstring folder = parent + L"\\Quorvel " + c.lastCharacter;
  const std::string ansiFolder = Narrow(folder);
  ASSERT_EQ(ansiFolder.substr(ansiFolder.size() - 2), c.ansiBytes) << "its ANSI form ends in the byte 0x5C";
  ASSERT_FALSE(Exists(folder));

  Wizard wizard(L"cz");  // Simplified Chinese, the system language
  ASSERT_TRUE(wizard.StartOnFolderPage());
  auto edits = wizard.Edits();
  ASSERT_EQ(edits.size(), 3u);
  WindowDriver::SetText(edits[0].handle, folder);
  ASSERT_EQ(WindowDriver::Text(edits[0].handle), folder);
  wizard.Press(txNext);
  ASSERT_TRUE(wizard.WaitForPage(txAudioTitle)) << "the folder is made and the page passes";
  wizard.Press(txInstall);
  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true)) << "the installation succeeds";
  wizard.Press(txFinish);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0);

  for (const wchar_t* file : PayloadFiles) {
    const std::string installed = ReadFile(folder + L"\\" + file);
    EXPECT_FALSE(installed.empty()) << Narrow(file) << " is in the folder";
    EXPECT_TRUE(installed == ReadFile(options.payload + L"\\" + file)) << Narrow(file);
    EXPECT_FALSE(Exists(folder + file)) << Narrow(file) << " landed beside the folder";
  }

  const std::wstring group = ShellFolder(L"Programs") + L"\\" + Product;
  for (const auto& [link, target] : {std::pair<const wchar_t*, const char*>{L"Quorvel Palvo Recorder.lnk", "PalvoRecorder.exe"},
                                     {L"Uninstall Quorvel Palvo Recorder.lnk", "uninstall.exe"}}) {
    const LinkInfo info = ReadLink(group + L"\\" + link);
    EXPECT_TRUE(info.exists) << Narrow(link);
    EXPECT_EQ(info.target, ansiFolder + "\\" + target) << Narrow(link);
    EXPECT_EQ(info.workingFolder, ansiFolder + "\\") << Narrow(link);
  }

  ExpectComServerRegistered();
  wchar_t server[MAX_PATH] = {};
  DWORD size = sizeof server;
  EXPECT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, L"CLSID\\{E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}\\InprocServer32",
                         nullptr, RRF_RT_REG_SZ, nullptr, server, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(server), folder + L"\\accpal.dll");
  EXPECT_EQ(SettingText(L"apppath"), folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageFolders, ::testing::ValuesIn(CodePageFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
