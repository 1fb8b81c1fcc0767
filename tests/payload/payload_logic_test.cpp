// The recorder's settings lines and the uninstaller's plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "SettingsText.h"
#include "UninstallCommandLine.h"
#include "UninstallPlan.h"

namespace {

// Encodes each character as two bytes, low byte first, keeping only its low 16 bits, as registry
// string data is stored; withNul appends one two-byte terminator. For example L"a" gives 61 00 00
// 00, or 61 00 without the terminator.
std::vector<std::uint8_t> Utf16(const std::wstring& text, bool withNul = true) {
  std::vector<std::uint8_t> bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xff));
  }
  if (withNul) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// One value's registry type, its raw bytes, and the text FormatSettingData is expected to show for
// them.
struct DataCase {
  std::uint32_t type;
  std::vector<std::uint8_t> data;
  std::wstring shown;
};

// The cases pin down each rule: a string ends at its first NUL and needs no terminator, and an
// expandable string is shown unexpanded. Four DWORD bytes read little-endian as a signed number,
// so ff ff ff ff is -1 and 00 00 00 80 is -2147483648. DWORD data of another length, binary data
// and type 11, which none of the named kinds here covers, all show as lower-case hex bytes joined
// by spaces. A multi-string's parts are joined by " | " up to its empty part.
TEST(SettingsText, ShowsEachKindOfValue) {
  const DataCase cases[] = {
      {rtString, Utf16(L"C:\\Rec"), L"C:\\Rec"},
      {rtString, Utf16(L""), L""},
      {rtString, Utf16(L"no end", false), L"no end"},
      {rtString, Utf16(std::wstring(L"cut\0tail", 8)), L"cut"},
      {rtExpandString, Utf16(L"%USERPROFILE%\\x"), L"%USERPROFILE%\\x"},
      {rtString, Utf16(L"\x5f55\x97f3"), L"\x5f55\x97f3"},
      {rtDword, {2, 0, 0, 0}, L"2"},
      {rtDword, {0xff, 0xff, 0xff, 0xff}, L"-1"},
      {rtDword, {0, 0, 0, 0x80}, L"-2147483648"},
      {rtDword, {1, 2}, L"01 02"},
      {rtBinary, {0x00, 0xab, 0x10}, L"00 ab 10"},
      {rtBinary, {}, L""},
      {rtMultiString, Utf16(std::wstring(L"a\0bc\0\0", 6), false), L"a | bc"},
      {11, {1, 0, 0, 0, 0, 0, 0, 0}, L"01 00 00 00 00 00 00 00"},
  };
  // Only the data is checked here: the name "v" does not reach the shown text, and the type is
  // streamed so that a failure names its case.
  for (const DataCase& c : cases) {
    TListedValue value{L"v", c.type, c.data};
    EXPECT_EQ(c.shown, FormatSettingData(value)) << "type " << c.type;
  }
}

// Each line is the name, " = " and the shown data. The empty name is the key's default value and
// shows as (default). The lines come back ordered, not in input order, and no values give no
// lines.
TEST(SettingsText, OneSortedLinePerValue) {
  std::vector<TListedValue> values = {
      {L"recordpath", rtString, Utf16(L"C:\\Rec")},
      {L"Autostart", rtDword, {1, 0, 0, 0}},
      {L"", rtString, Utf16(L"x")},
      {L"compressformat", rtDword, {2, 0, 0, 0}},
  };
  const std::vector<std::wstring> expected = {
      L"(default) = x", L"Autostart = 1", L"compressformat = 2", L"recordpath = C:\\Rec"};
  EXPECT_EQ(expected, FormatSettingLines(values));
  EXPECT_TRUE(FormatSettingLines({}).empty());
}

// The product's file names in the order the plans list them: planned files follow this order, and
// RecordedProgramFiles returns its matches in it too.
const std::vector<std::wstring> ProgramFiles = {L"uninstall.exe", L"accpal.dll", L"PalvoRecorder.exe"};

// The uninstaller's switches, as deployment tools write them; anything else touches nothing.
TEST(UninstallCommandLine, TheSwitchesOfDeploymentTools) {
  // valid is what ParseUninstallArguments returns, and the options are compared only for accepted
  // command lines. Switch names match in any case, and the file after /LOG= keeps its spaces
  // because it is one argument. A later plain /LOG clears an earlier file. An empty /LOG=, an
  // unknown switch, /SS or an empty argument rejects the whole line.
  const struct {
    std::vector<std::wstring> arguments;
    bool valid, quiet, log;
    std::wstring logFile;
  } cases[] = {
      {{}, true, false, false, L""},
      {{L"/quiet"}, true, true, false, L""},
      {{L"/S"}, true, true, false, L""},
      {{L"/silent"}, true, true, false, L""},
      {{L"/VERYSILENT", L"/LOG"}, true, true, true, L""},
      {{L"/LOG=C:\\u n.log"}, true, false, true, L"C:\\u n.log"},
      {{L"/log=x", L"/LOG"}, true, false, true, L""},
      {{L"/LOG="}, false, false, false, L""},
      {{L"/cleanup"}, false, false, false, L""},
      {{L"/quiet", L"/D=C:\\x"}, false, false, false, L""},
      {{L"/SS"}, false, false, false, L""},
      {{L""}, false, false, false, L""},
  };
  for (const auto& c : cases) {
    TUninstallOptions options;
    EXPECT_EQ(ParseUninstallArguments(c.arguments, options), c.valid) << c.arguments.size();
    if (!c.valid) continue;
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.log, c.log);
    EXPECT_EQ(options.logFile, c.logFile);
  }
}

// With every shell folder known the plan has five links in a fixed order: the three in the program
// group, then the desktop link, then Quick Launch under AppData; only the website link is marked.
// The desktop folder's trailing backslash is not doubled. The files follow ProgramFiles, and the
// group folder is listed before the program folder; the Quick Launch folder is never planned.
TEST(UninstallPlan, LinksThenProgramFilesThenFolders) {
  TUninstallFolders folders{L"C:\\Program Files\\Quorvel Palvo Recorder", L"C:\\Menu\\Programs", L"C:\\Desk\\",
                            L"C:\\AppData"};
  TUninstallPlan plan = MakeUninstallPlan(folders, ProgramFiles);
  const std::vector<std::pair<std::wstring, bool>> links = {
      {L"C:\\Menu\\Programs\\Quorvel Palvo Recorder\\Quorvel Palvo Recorder.lnk", false},
      {L"C:\\Menu\\Programs\\Quorvel Palvo Recorder\\Quorvel Recorder Website.lnk", true},
      {L"C:\\Menu\\Programs\\Quorvel Palvo Recorder\\Uninstall Quorvel Palvo Recorder.lnk", false},
      {L"C:\\Desk\\Quorvel Palvo Recorder.lnk", false},
      {L"C:\\AppData\\Microsoft\\Internet Explorer\\Quick Launch\\Quorvel Palvo Recorder.lnk", false},
  };
  const std::vector<std::wstring> files = {
      L"C:\\Program Files\\Quorvel Palvo Recorder\\uninstall.exe",
      L"C:\\Program Files\\Quorvel Palvo Recorder\\accpal.dll",
      L"C:\\Program Files\\Quorvel Palvo Recorder\\PalvoRecorder.exe",
  };
  const std::vector<std::wstring> removedFolders = {L"C:\\Menu\\Programs\\Quorvel Palvo Recorder",
                                                    L"C:\\Program Files\\Quorvel Palvo Recorder"};
  std::vector<std::pair<std::wstring, bool>> planned;
  // Reduced to path and website flag, so that one comparison checks order and marking together.
  for (const TPlannedLink& link : plan.links) planned.emplace_back(link.path, link.website);
  EXPECT_EQ(links, planned);
  EXPECT_EQ(files, plan.files);
  EXPECT_EQ(removedFolders, plan.folders);
}

// An empty shell folder drops its links instead of giving paths that begin with a bare backslash.
// With no program folder either, no file or folder is planned at all, so no bare file name can
// appear in the plan.
TEST(UninstallPlan, UnknownShellFoldersAreLeftOutNotMadeRelative) {
  TUninstallFolders folders{L"D:\\Rec", L"", L"", L""};
  TUninstallPlan plan = MakeUninstallPlan(folders, ProgramFiles);
  const std::vector<std::wstring> files = {L"D:\\Rec\\uninstall.exe", L"D:\\Rec\\accpal.dll",
                                           L"D:\\Rec\\PalvoRecorder.exe"};
  EXPECT_TRUE(plan.links.empty());
  EXPECT_EQ(files, plan.files);
  EXPECT_EQ(std::vector<std::wstring>{L"D:\\Rec"}, plan.folders);

  TUninstallPlan nothing = MakeUninstallPlan(TUninstallFolders{}, ProgramFiles);
  EXPECT_TRUE(nothing.links.empty());
  EXPECT_TRUE(nothing.files.empty());
  EXPECT_TRUE(nothing.folders.empty());
}

// What the uninstaller removes is what the record in its folder names, and only of the
// product's file names.
TEST(UninstallPlan, RemovesOnlyRecordedProgramFiles) {
  // Names match without regard to case; notes.txt and boot.ini are not product files and drop out
  // whatever hash they carry. Each kept entry takes its hash from the record but its name from
  // ProgramFiles. The result follows ProgramFiles order, so uninstall.exe comes before
  // PalvoRecorder.exe although the record lists them the other way round.
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  const std::vector<TRecordedFile> record = {
      {L"PALVORECORDER.EXE", a}, {L"notes.txt", b}, {L"uninstall.exe", c}, {L"boot.ini", a}};
  const std::vector<TRecordedFile> files = RecordedProgramFiles(record, ProgramFiles);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, L"uninstall.exe");
  EXPECT_EQ(files[0].sha256, c);
  EXPECT_EQ(files[1].name, L"PalvoRecorder.exe") << "the product's spelling";
  EXPECT_EQ(files[1].sha256, a);
  EXPECT_TRUE(RecordedProgramFiles({}, ProgramFiles).empty());
}

TEST(InstallRecord, ReadsWhatTheSetupWritesAndNothingElse) {
  const std::vector<TRecordedFile> files = {{L"uninstall.exe", std::string(64, '0')},
                                            {L"accpal.dll", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}};
  for (TInstallScope scope : {isUser, isAllUsers}) {
    const std::string text = FormatInstallRecord(files, scope);
    EXPECT_EQ(text.substr(0, text.find('\r')), "Quorvel Palvo Recorder installation record 2");
    std::vector<TRecordedFile> read;
    // Starting from the other scope shows that ParseInstallRecord writes the scope instead of
    // leaving it as it was.
    TInstallScope readScope = scope == isUser ? isAllUsers : isUser;
    ASSERT_TRUE(ParseInstallRecord(text, read, readScope));
    EXPECT_EQ(readScope, scope);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, L"accpal.dll");
    EXPECT_EQ(read[1].sha256, files[1].sha256);
  }
  // Version 2 needs a scope line, "for the user" or "for all users"; version 1 has none and reads
  // as a per-user installation. Each entry is a hash of exactly 64 characters with no upper-case
  // letters, a space and a plain ASCII file name with no folder, path or "..". Lines may end in LF
  // alone. An empty line inside, version 3, or any entry that breaks these rules rejects the whole
  // record.
  const std::string hash(64, 'f');
  const std::string header = "Quorvel Palvo Recorder installation record 2\r\nfor the user\r\n";
  const std::string earlier = "Quorvel Palvo Recorder installation record 1\r\n";
  const struct {
    const char* what;
    std::string text;
    bool valid;
  } cases[] = {
      {"no lines", "", false},
      {"another first line", "Quorvel Palvo Recorder installation record 3\r\n" + hash + " a.dll\r\n", false},
      {"only the first lines", header, true},
      {"a record of an earlier version", earlier + hash + " a.dll\r\n", true},
      {"no scope", "Quorvel Palvo Recorder installation record 2\r\n" + hash + " a.dll\r\n", false},
      {"a scope of no kind", "Quorvel Palvo Recorder installation record 2\r\nfor everyone\r\n", false},
      {"lines ended by LF", "Quorvel Palvo Recorder installation record 2\nfor all users\n" + hash + " a.dll\n", true},
      {"a folder in the name", header + hash + " sub\\a.dll\r\n", false},
      {"a path", header + hash + " C:\\Windows\\a.dll\r\n", false},
      {"the parent folder", header + hash + " ..\r\n", false},
      {"a short hash", header + std::string(63, 'f') + " a.dll\r\n", false},
      {"upper-case digits", header + std::string(64, 'F') + " a.dll\r\n", false},
      {"no name", header + hash + " \r\n", false},
      {"a character beyond ASCII", header + hash + " a\xe9.dll\r\n", false},
      {"an empty line inside", header + "\r\n" + hash + " a.dll\r\n", false},
  };
  for (const auto& c : cases) {
    std::vector<TRecordedFile> read;
    // Starting from isAllUsers, a valid record without "for all users" must have set isUser
    // itself.
    TInstallScope scope = isAllUsers;
    EXPECT_EQ(ParseInstallRecord(c.text, read, scope), c.valid) << c.what;
    if (c.valid && c.text.find("for all users") == std::string::npos) EXPECT_EQ(scope, isUser) << c.what;
  }
}

// A target names the address when it matches without regard to case, with or without the final
// slash, and with backslashes in place of the slashes. That text must start the target or follow a
// backslash after a folder path, so "xhttp" or another host in front fails. An empty target names
// nothing, and no target names an empty address.
TEST(UninstallPlan, KnowsTheWebAddressHoweverTheShellKeepsIt) {
  const std::wstring address = L"http://www.quorvel.com/palvo-recorder/";
  const struct {
    const wchar_t* target;
    bool names;
  } cases[] = {
      {L"http://www.quorvel.com/palvo-recorder/", true},
      {L"HTTP://WWW.QUORVEL.COM/PALVO-RECORDER", true},
      {L"http:\\www.quorvel.com\\palvo-recorder\\", true},
      {L"Z:\\tmp\\probe\\http:\\www.quorvel.com\\palvo-recorder\\", true},
      {L"http://www.quorvel.com/other/", false},
      {L"http://evil.example/www.quorvel.com/palvo-recorder/", false},
      {L"Z:\\tmp\\xhttp:\\www.quorvel.com\\palvo-recorder\\", false},
      {L"C:\\Program Files\\Quorvel Palvo Recorder\\PalvoRecorder.exe", false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NamesWebAddress(c.target, address), c.names) << std::string(c.target, c.target + wcslen(c.target));
  EXPECT_FALSE(NamesWebAddress(L"http://www.quorvel.com/", L""));
}

// The five links of a full plan, by letter: R the recorder's link in the program group, W the
// website link, U the uninstaller's link, D the desktop link, Q the Quick Launch link.
struct LinkCase {
  const char* what;
  const wchar_t* targets[5];  // what each link leads to; nullptr: no such link on disk
  const char* removed;        // the letters of the links to delete
};

// A link on disk is removed only when its target is a file inside the program folder, compared
// without regard to case; files in subfolders count. The folder itself, a neighbouring folder with
// a longer name, and an unreadable, empty target all keep the link. The website link goes only
// when it names the address and the recorder's or the uninstaller's group link is removed too.
TEST(UninstallPlan, RemovesOnlyLinksThatLeadIntoTheProgramFolder) {
  const wchar_t* const in = L"C:\\Program Files\\Quorvel Palvo Recorder\\PalvoRecorder.exe";
  const wchar_t* const uninstaller = L"C:\\Program Files\\Quorvel Palvo Recorder\\uninstall.exe";
  const wchar_t* const other = L"D:\\Other\\PalvoRecorder.exe";
  const wchar_t* const url = L"http:\\www.quorvel.com\\palvo-recorder";  // as the shell keeps the web address
  const wchar_t* const otherUrl = L"http:\\evil.example\\palvo-recorder";
  const LinkCase cases[] = {
      {"all of ours", {in, url, uninstaller, in, in}, "RWUDQ"},
      {"none there", {nullptr, nullptr, nullptr, nullptr, nullptr}, ""},
      {"desktop link of another copy", {in, url, uninstaller, other, in}, "RWUQ"},
      {"program group of another copy", {other, url, other, in, in}, "DQ"},
      {"same names, a neighbouring folder",
       {L"C:\\Program Files\\Quorvel Palvo Recorder 2\\PalvoRecorder.exe", url, uninstaller, in, in}, "WUDQ"},
      {"a link to the folder itself", {in, url, uninstaller, L"C:\\Program Files\\Quorvel Palvo Recorder", in},
       "RWUQ"},
      {"a link in a subfolder", {in, url, uninstaller, L"C:\\Program Files\\Quorvel Palvo Recorder\\x\\a.exe", in},
       "RWUDQ"},
      {"links that cannot be read", {L"", url, L"", L"", L""}, ""},
      {"other case of letters", {L"c:\\PROGRAM FILES\\quorvel palvo recorder\\palvorecorder.exe", url, nullptr,
                                 nullptr, nullptr}, "RW"},
      {"website link with the uninstaller's link", {nullptr, url, uninstaller, nullptr, nullptr}, "WU"},
      {"website link alone in the group", {nullptr, url, nullptr, in, in}, "DQ"},
      {"website link that leads into the folder but no group link does", {other, in, other, nullptr, nullptr}, ""},
      {"website link to another address", {in, otherUrl, uninstaller, nullptr, nullptr}, "RU"},
      {"website link that cannot be read", {in, L"", uninstaller, nullptr, nullptr}, "RU"},
  };
  TUninstallFolders folders{L"C:\\Program Files\\Quorvel Palvo Recorder", L"C:\\Menu\\Programs", L"C:\\Desk",
                            L"C:\\AppData"};
  const TUninstallPlan plan = MakeUninstallPlan(folders, ProgramFiles);
  // Five links means every shell folder was known, so the letter at index i belongs to
  // plan.links[i].
  ASSERT_EQ(5u, plan.links.size());
  const char letters[] = "RWUDQ";
  for (const LinkCase& c : cases) {
    // onDisk parallels plan.links by index: a missing link gets exists false and an empty target.
    // expected is built in plan order, which the result must keep.
    std::vector<TLinkOnDisk> onDisk(5);
    std::vector<std::wstring> expected;
    for (std::size_t i = 0; i < 5; ++i) {
      onDisk[i].exists = c.targets[i] != nullptr;
      if (c.targets[i]) onDisk[i].target = c.targets[i];
      if (std::string(c.removed).find(letters[i]) != std::string::npos) expected.push_back(plan.links[i].path);
    }
    // The address has a final slash that the shell-kept url lacks, so the comparison has to allow
    // for it.
    EXPECT_EQ(expected, LinksToRemove(plan, onDisk, folders.program, L"http://www.quorvel.com/palvo-recorder/"))
        << c.what;
  }
}

}  // namespace
