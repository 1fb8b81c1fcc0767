// The setup's switches: what each sets, and what makes a command line not valid.
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

// Quoted names end at the closing quote even with no blank after it. Unquoted names end at the
// first blank or tab. The blanks between the name and the arguments are dropped, and the rest is
// kept as written.
TEST(ArgumentsOf, DropsTheProgramNameQuotedOrNot) {
  const struct {
    const wchar_t* commandLine;
    const wchar_t* arguments;
  } cases[] = {
      {L"REzezuSetup.exe", L""},
      {L"REzezuSetup.exe /S", L"/S"},
      {L"\"C:\\Down loads\\REzezuSetup.exe\"  /S /D=C:\\A B", L"/S /D=C:\\A B"},
      {L"\"C:\\Down loads\\REzezuSetup.exe\"/S", L"/S"},
      {L"C:\\Downloads\\REzezuSetup.exe\t/SILENT", L"/SILENT"},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentsOf(c.commandLine), c.arguments) << c.commandLine;
}

// A launcher that passes no command line (CreateProcess(path, NULL)) gives the program's own
// path unquoted, blanks and all.
TEST(ArgumentsOf, KnowsTheProgramsOwnPathUnquoted) {
  // The own path comes in long and short form. An unquoted line equal to either, with letter case
  // ignored, counts wholly as the program name even though the long form holds a blank.
  const std::vector<std::wstring> own = {L"C:\\Setup Files\\REzezuSetup.exe", L"C:\\SETUPF~1\\REZEZU~1.EXE"};
  const struct {
    const wchar_t* commandLine;
    const wchar_t* arguments;
  } cases[] = {
      {L"C:\\Setup Files\\REzezuSetup.exe", L""},
      {L"c:\\setup files\\rezezusetup.EXE", L""},
      {L"C:\\SETUPF~1\\REZEZU~1.EXE", L""},
      {L"C:\\Setup Files\\REzezuSetup.exe /S /D=C:\\A B", L"/S /D=C:\\A B"},
      {L"C:\\Setup Files\\REzezuSetup.exe\t/SILENT", L"/SILENT"},
      {L"\"C:\\Setup Files\\REzezuSetup.exe\" /S", L"/S"},
      // Another path only begins like ours: the first blank ends the name, as without our path.
      {L"C:\\Setup Files\\REzezuSetup.exe.bak /S", L"Files\\REzezuSetup.exe.bak /S"},
      {L"C:\\Setup Files\\REzezuSetup.exe2", L"Files\\REzezuSetup.exe2"},
      {L"REzezuSetup.exe /S", L"/S"},
  };
  // A match with an own path must end at the line's end or at a blank or tab. Otherwise the line
  // is cut at its first blank, which is why the .bak and exe2 rows keep "Files\\…".
  for (const auto& c : cases) EXPECT_EQ(ArgumentsOf(c.commandLine, own), c.arguments) << c.commandLine;
}

// The first row shows the defaults: wizard mode, no folder, both links on, no log and no help.
// allUsers has a default, so rows that leave it out expect false.
TEST(ParseCommandLine, EachSwitchSetsItsOption) {
  struct Case {
    const wchar_t* arguments;
    TRunMode mode;
    const wchar_t* folder;
    bool desktop, quickLaunch, log;
    const wchar_t* logFile;
    bool help;
    bool allUsers = false;
  };
  // Switch names ignore letter case, and /S or /VERYSILENT beats /SILENT in either order. /D= and
  // /DIR= keep blanks inside the path, trim trailing blanks and lose surrounding quotes. A bare
  // /LOG turns logging on with an empty file name.
  const Case cases[] = {
      {L"", rmWizard, L"", true, true, false, L"", false},
      {L"/S", rmVerySilent, L"", true, true, false, L"", false},
      {L"/verysilent", rmVerySilent, L"", true, true, false, L"", false},
      {L"/Silent", rmSilent, L"", true, true, false, L"", false},
      {L"/SILENT /S", rmVerySilent, L"", true, true, false, L"", false},
      {L"/S /SILENT", rmVerySilent, L"", true, true, false, L"", false},
      {L"/S /D=C:\\Program Files\\My Recorder  ", rmVerySilent, L"C:\\Program Files\\My Recorder", true, true,
       false, L"", false},
      {L"/d=\\\\server\\share\\Rec", rmWizard, L"\\\\server\\share\\Rec", true, true, false, L"", false},
      {L"/DIR=\"C:\\Program Files\\Rec\" /NODESKTOP", rmWizard, L"C:\\Program Files\\Rec", false, true, false,
       L"", false},
      {L"\"/dir=D:\\Rec\" /noquicklaunch /nodesktop", rmWizard, L"D:\\Rec", false, false, false, L"", false},
      {L"/LOG", rmWizard, L"", true, true, true, L"", false},
      {L"/S /LOG=\"C:\\logs\\setup log.txt\"", rmVerySilent, L"", true, true, true, L"C:\\logs\\setup log.txt",
       false},
      {L"/?", rmWizard, L"", true, true, false, L"", true},
      {L"/HELP /S", rmVerySilent, L"", true, true, false, L"", true},
      {L"/S /ALLUSERS", rmVerySilent, L"", true, true, false, L"", false, true},
      {L"/allusers", rmWizard, L"", true, true, false, L"", false, true},
      {L"/SILENT /AllUsers /NOQUICKLAUNCH", rmSilent, L"", true, false, false, L"", false, true},
  };
  for (const Case& c : cases) {
    const TCommandLine line = ParseCommandLine(c.arguments);
    // ASSERT ends the whole test at the first row that does not parse and prints the parser's own
    // error text. The field checks never run on an invalid result.
    ASSERT_TRUE(line.valid) << c.arguments << ": " << line.error;
    EXPECT_EQ(line.options.mode, c.mode) << c.arguments;
    EXPECT_EQ(line.options.programFolder, c.folder) << c.arguments;
    EXPECT_EQ(line.options.desktopLink, c.desktop) << c.arguments;
    EXPECT_EQ(line.options.quickLaunchLink, c.quickLaunch) << c.arguments;
    EXPECT_EQ(line.options.log, c.log) << c.arguments;
    EXPECT_EQ(line.options.logFile, c.logFile) << c.arguments;
    EXPECT_EQ(line.options.help, c.help) << c.arguments;
    EXPECT_EQ(line.options.allUsers, c.allUsers) << c.arguments;
  }
}

// The error names the token as written, except that quotes around a value are dropped: /DIR=""
// reports /DIR=. Folder values must be absolute, so a bare name, C:Recorder or ..\\Rec is refused,
// and switches without a value refuse any =value.
TEST(ParseCommandLine, NamesTheArgumentThatIsNotValid) {
  const struct {
    const wchar_t* arguments;
    const wchar_t* error;
  } cases[] = {
      {L"/X", L"/X"},
      {L"/S /QUIET", L"/QUIET"},
      {L"install", L"install"},
      {L"/S=1", L"/S=1"},
      {L"/D=", L"/D="},
      {L"/D=Recorder", L"/D=Recorder"},          // not absolute
      {L"/D=C:Recorder", L"/D=C:Recorder"},      // relative to the drive's current folder
      {L"/DIR", L"/DIR"},
      {L"/DIR=\"\"", L"/DIR="},
      {L"/DIR=..\\Rec", L"/DIR=..\\Rec"},
      {L"/LOG=", L"/LOG="},
      {L"/NODESKTOP=no", L"/NODESKTOP=no"},
      {L"/ALLUSERS=1", L"/ALLUSERS=1"},
  };
  for (const auto& c : cases) {
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_FALSE(line.valid) << c.arguments;
    EXPECT_EQ(line.error, c.error) << c.arguments;
  }
}

// A silent run with a bad switch says so in its log, not in a message box.
TEST(ParseCommandLine, KeepsTheModeAndTheLogOfACommandLineThatIsNotValid) {
  // An unknown token does not stop /S or /SILENT from setting the mode, whichever side of it they
  // stand on.
  EXPECT_EQ(ParseCommandLine(L"/X /S").options.mode, rmVerySilent);
  EXPECT_EQ(ParseCommandLine(L"/silent /X").options.mode, rmSilent);
  EXPECT_EQ(ParseCommandLine(L"/X").options.mode, rmWizard);
  const TCommandLine line = ParseCommandLine(L"/X /S /LOG=C:\\setup.log");
  EXPECT_TRUE(line.options.log);
  EXPECT_EQ(line.options.logFile, L"C:\\setup.log");
  // Nothing else of it: no folder that is not absolute, no choice (found by the fuzzer).
  const TCommandLine relative = ParseCommandLine(L"/DIR=C:\\Rec /NODESKTOP /D=Rec");
  // /DIR=C:\\Rec and /NODESKTOP were valid before the bad /D=Rec, yet neither is kept:
  // programFolder stays empty and desktopLink stays on.
  EXPECT_FALSE(relative.valid);
  EXPECT_EQ(relative.options.programFolder, L"");
  EXPECT_TRUE(relative.options.desktopLink);
}

}  // namespace
