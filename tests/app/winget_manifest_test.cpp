// The package manifest against the program: its switches are accepted, its product code is
// the uninstall entry's key name, its return codes are the program's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ExitCodes.h"
#include "ProductNames.h"

namespace {

// Reads the manifest again on every call. If the file cannot be opened, the result is empty, so
// every Values lookup is empty and the size assertions fail.
std::vector<std::string> ManifestLines() {
  std::ifstream file(RZ_WINGET_DIR "/Quorvel.PalvoRecorder.installer.yaml");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Strips trailing spaces and carriage returns, then leading spaces and dashes, so a list item
// matches like a plain key: "  - ProductCode: '{X}'\r" becomes "ProductCode: '{X}'".
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  const std::size_t first = text.find_first_not_of(" -");
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The value of "Key: value" lines, in order; quotes around the whole value dropped.
std::vector<std::string> Values(const std::string& key) {
  std::vector<std::string> values;
  for (const std::string& line : ManifestLines()) {
    const std::string text = Trimmed(line);
    // The key must be followed immediately by ": ", so "Silent" does not match a
    // "SilentWithProgress: ..." line.
    if (text.compare(0, key.size() + 2, key + ": ") != 0) continue;
    std::string value = text.substr(key.size() + 2);
    // Only single quotes are removed; double quotes stay part of the value.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    values.push_back(value);
  }
  return values;
}

// Widens each byte by its value, which reproduces only ASCII text faithfully.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Replaces only the first occurrence and returns the text unchanged when from is absent.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(WingetManifest, EverySwitchIsOneTheSetupTakes) {
  const struct {
    const char* key;
    TRunMode mode;
  } switches[] = {{"Silent", rmVerySilent}, {"SilentWithProgress", rmSilent}, {"InstallLocation", rmWizard},
                  {"Log", rmWizard}, {"Custom", rmWizard}};
  // Each switch must appear exactly once; its placeholders are filled with sample paths before
  // parsing, so the parser sees the same kind of command line a deployment would pass.
  for (const auto& s : switches) {
    ASSERT_EQ(Values(s.key).size(), 1u) << s.key;
    std::string value = Replaced(Values(s.key)[0], "<INSTALLPATH>", "C:\\Program Files\\Quorvel Palvo Recorder");
    value = Replaced(value, "<LOGPATH>", "C:\\Users\\me\\AppData\\Local\\Temp\\winget\\setup.log");
    const TCommandLine line = ParseCommandLine(Wide(value));
    EXPECT_TRUE(line.valid) << s.key << ": " << value;
    EXPECT_EQ(line.options.mode, s.mode) << s.key;
  }
  EXPECT_EQ(ParseCommandLine(Wide(Replaced(Values("InstallLocation")[0], "<INSTALLPATH>", "D:\\Rec")))
                .options.programFolder,
            L"D:\\Rec");
  EXPECT_TRUE(ParseCommandLine(Wide(Replaced(Values("Log")[0], "<LOGPATH>", "C:\\l.log"))).options.log);
  // A deployment by winget is for the machine: for all users.
  EXPECT_EQ(Values("Scope"), std::vector<std::string>{"machine"});
  // The Custom switches must turn on the all-users install, which matches the machine scope.
  EXPECT_TRUE(ParseCommandLine(Wide(Values("Custom")[0])).options.allUsers);
}

TEST(WingetManifest, ProductCodeNamesTheUninstallEntry) {
  const std::vector<std::string> codes = Values("ProductCode");
  ASSERT_EQ(codes.size(), 2u) << "the installer's and its Programs and Features entry's";
  const std::string key = UninstallEntryKey;
  for (const std::string& code : codes) {
    EXPECT_EQ(code, ProductCode);
    // A product code matches when it is the last component after the final backslash of the
    // uninstall key path.
    EXPECT_EQ(key.substr(key.rfind('\\') + 1), code);
  }
  EXPECT_EQ(Values("DisplayName"), std::vector<std::string>{ProductName});
  EXPECT_EQ(Values("Publisher"), std::vector<std::string>{Publisher});
}

TEST(WingetManifest, ReturnCodesAreTheSetupsOwn) {
  const std::map<int, std::string> expected = {{ecRecorderRunning, "packageInUse"},
                                               {ecBadCommandLine, "invalidParameter"},
                                               {ecCancelled, "cancelledByUser"},
                                               {ecInstallFailed, "contactSupport"},
                                               {ecAnotherSetupRunning, "installInProgress"},
                                               {ecLaterVersionInstalled, "downgrade"}};
  const std::vector<std::string> codes = Values("InstallerReturnCode");
  const std::vector<std::string> responses = Values("ReturnResponse");
  ASSERT_EQ(codes.size(), responses.size());
  std::map<int, std::string> listed;
  // Codes and responses are paired by position, stoi throws on a code that is not numeric, and a
  // repeated code keeps its last response.
  for (std::size_t i = 0; i < codes.size(); ++i) listed[std::stoi(codes[i])] = responses[i];
  EXPECT_EQ(listed, expected);
}

}  // namespace
