// The setup's start: a window that cannot be made (here: Wine's X11 driver with no display to
// draw on) must be reported with an error code, not end as if all went well, also when only the
// progress was to show; and however a launcher names the program, a start without arguments
// opens the wizard.

#include "EndToEnd.h"

using namespace std::chrono_literals;

namespace {

// What needs a window ends with 1 (it failed to start) and says why in the log, having
// installed nothing; a run that makes no window (/S) installs as anywhere.
TEST(StartupFaults, WindowThatCannotBeMadeEndsWithAnError) {
  wchar_t programFiles[MAX_PATH] = {};
  ASSERT_NE(GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH), 0u);
  const std::wstring installed = std::wstring(programFiles) + L"\\Quorvel Palvo Recorder\\PalvoRecorder.exe";
  const std::wstring log = L"C:\\nodisplay.log";
  const struct {
    const char* run;
    const wchar_t* arguments;
    int exitCode;
    const char* logLine;
  } runs[] = {
      {"the wizard", L"/LOG=C:\\nodisplay.log", 1, "The setup window could not be created"},
      {"the progress alone", L"/SILENT /LOG=C:\\nodisplay.log", 1, "The setup window could not be created"},
      {"no window", L"/S /LOG=C:\\nodisplay.log", 0, "Installation done"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.run);
    DeleteFileW(log.c_str());
    WindowDriver driver;
    ASSERT_TRUE(driver.Launch(options.setup, {}, run.arguments));
    // A message box that cannot show either returns at once; the code is what remains to see.
    EXPECT_EQ(driver.WaitForExit(60s), run.exitCode);
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find(run.logLine), std::string::npos) << text;
    EXPECT_EQ(FileExists(installed), run.exitCode == 0);
  }
}

class StartFaults : public EndToEnd {};

// A launcher that passes no command line (CreateProcess(path, NULL)) gives the program its own
// path on Windows unquoted, blanks and all; the setup in a folder with blanks must not take
// the rest of its path for an argument.
TEST_F(StartFaults, StartsFromAFolderWithBlanksHoweverItsPathIsGiven) {
  const std::wstring folder = L"C:\\Setup Files";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring setup = folder + L"\\REzezuSetup.exe";
  ASSERT_TRUE(CopyFileW(options.setup.c_str(), setup.c_str(), FALSE));
  wchar_t shortForm[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameW(setup.c_str(), shortForm, MAX_PATH), 0u);
  const std::wstring quoted = L"\"" + setup + L"\"";
  const struct {
    const char* way;
    const wchar_t* commandLine;
  } ways[] = {
      {"no command line", nullptr},
      {"its path unquoted, as Windows gives it without a command line", setup.c_str()},
      {"its path quoted", quoted.c_str()},
      {"its path in other letter case", L"c:\\SETUP FILES\\rezezusetup.exe"},
      {"its short path", shortForm},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    Wizard wizard(L"en");
    ASSERT_TRUE(wizard.driver.LaunchRaw(setup, way.commandLine));
    ASSERT_TRUE(WindowDriver::WaitUntil(
        [&] { return wizard.driver.FindMessageBox() || wizard.driver.WaitForMainWindow(0ms); }, 30s));
    if (HWND box = wizard.driver.FindMessageBox()) {
      ADD_FAILURE() << "a message box instead of the wizard: " << Narrow(WindowDriver::MessageBoxText(box));
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      wizard.driver.WaitForExit(30s);
      continue;
    }
    wizard.window = wizard.driver.WaitForMainWindow(0ms);
    EXPECT_TRUE(wizard.ShowsFormatted(txWelcomeTitle));
    wizard.Press(txExit);
    EXPECT_EQ(wizard.driver.WaitForExit(30s), 1602) << "left before installing";
  }
}

}  // namespace
