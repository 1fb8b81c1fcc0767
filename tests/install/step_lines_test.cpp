// A journal left behind is read by elevated programs and may be damaged: it is taken only when
// every line is of a kind known here and names the product's own (its files in the recorded
// program folder, its links, its folders and keys); anything else leaves the whole journal
// untrusted, and nothing of it is undone.
#include <gtest/gtest.h>

#include "JournalScope.h"
#include "StepLines.h"
#include "Steps.h"

namespace {

// The recorded program folder. Files, asides and deletions built on it are the ones RebuildJournal
// accepts, while the cases below show the same names placed anywhere else rejected.
const std::wstring Folder = L"C:\\Program Files\\Quorvel Palvo Recorder";
// The HKU places are built from this SID. TKeyPlace::FromText accepts "HKU\\" followed by it, and
// the settings key under such a place gets the user's rights.
const std::wstring Sid = L"S-1-5-21-1-2-3-1001";
// Every KEY or K line here carries this as its snapshot. The case with "01" shows that text which
// does not decode as a snapshot is refused.
const std::wstring NoKey = L"00000000";  // a snapshot: there was no such key

// RebuildJournal needs this line first: the header kind, JournalFormat, then the program folder.
// The default lets failing cases change only the folder, and the format check builds its own
// header with "3".
TJournalLine Header(const std::wstring& folder = Folder) { return {JournalHeaderKind, {JournalFormat, folder}}; }

// Only the verdict of RebuildJournal matters here; the rebuilt journal is dropped, so each call
// tests whether the whole list of lines is taken.
bool Trusted(const std::vector<TJournalLine>& lines) {
  TRebuiltJournal journal;
  return RebuildJournal(lines, journal);
}

TEST(JournalRules, TakesAJournalOfTheProductsOwn) {
  // Fourteen lines give eleven steps because the header, UNDONE and DONE are not steps. Counting
  // from the first FOLDER as step 0, the HKU settings key is step 10, which is the number UNDONE
  // marks.
  const std::vector<TJournalLine> lines = {
      Header(),
      {"FOLDER", {Folder, L"0", L"machine"}},
      {"PENDING", {Folder, std::wstring(L"\\??\\") + Folder + L"\\uninstall.exe" + L'\0' + L'\0' + L'\0'}},
      {"FILE", {Folder + L"\\uninstall.exe", Folder + L"\\uninstall.exe.rzold", L"1"}},
      {"FILE", {Folder + L"\\ACCPAL.DLL", L"", L"0"}},
      {"FILE", {Folder + L"\\uninstall.dat", L"", L"0"}},
      {"FOLDER", {L"C:\\Users\\u\\Programs\\Quorvel Palvo Recorder", L"0", L"user"}},
      {"LINK", {L"C:\\Users\\u\\Programs\\Quorvel Palvo Recorder\\Quorvel Recorder Website.lnk", L"", L"0", L"user"}},
      {"LINK", {L"C:\\Users\\u\\Desktop\\Quorvel Palvo Recorder.lnk", L"C:\\Users\\u\\Desktop\\Quorvel Palvo Recorder.lnk.rzold2", L"1", L"user"}},
      {"KEY", {L"HKLM", L"Software\\Classes\\CLSID\\{E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}", NoKey,
               L"Software\\Classes\\Palvo.Access", NoKey}},
      {"KEY", {L"HKLM", L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}", NoKey}},
      {"KEY", {L"HKU\\" + Sid, L"Software\\microsoft\\rezezu", L"-"}},
      {"UNDONE", {L"10"}},
      {"DONE", {}},
  };
  TRebuiltJournal journal;
  ASSERT_TRUE(RebuildJournal(lines, journal));
  EXPECT_EQ(journal.programFolder, Folder);
  EXPECT_EQ(journal.steps.size(), 11u);
  // undone is indexed by step number: "10" marks only the last step, so step 9 stays unmarked.
  EXPECT_TRUE(journal.undone[10]);
  EXPECT_FALSE(journal.undone[9]);
  // complete is set here only by the closing DONE line.
  EXPECT_TRUE(journal.complete);
  EXPECT_TRUE(journal.madeProgramFolder);
  // Step 6 is the LINK in the user's program group, whose last field is "user". Rights follow the
  // place: the HKLM key (step 9) is the machine's, and the key under HKU (step 10) is the user's.
  EXPECT_EQ(journal.steps[6]->Rights(), srUser) << "the program group is the user's";
  EXPECT_EQ(journal.steps[9]->Rights(), srMachine);
  EXPECT_EQ(journal.steps[10]->Rights(), srUser) << "the settings are the user's";
}

TEST(JournalRules, ALineOfAnyOtherKindOrNamingWhatIsNotTheProductsLeavesTheJournalUntrusted) {
  // Each case is appended to an accepted header and FILE line, so a rejection can come only from
  // that one added line.
  const struct {
    const char* what;
    TJournalLine line;
  } cases[] = {
      {"a kind not known here", {"RUN", {L"C:\\Windows\\notepad.exe"}}},
      {"a file outside the program folder", {"FILE", {L"C:\\Windows\\accpal.dll", L"", L"0"}}},
      {"a file of another name", {"FILE", {Folder + L"\\notepad.exe", L"", L"0"}}},
      {"a file deeper in the folder", {"FILE", {Folder + L"\\sub\\accpal.dll", L"", L"0"}}},
      {"a way out of the folder", {"FILE", {Folder + L"\\..\\accpal.dll", L"", L"0"}}},
      {"an aside in another folder", {"FILE", {Folder + L"\\accpal.dll", L"C:\\Temp\\accpal.dll.rzold", L"1"}}},
      {"an aside of another name", {"FILE", {Folder + L"\\accpal.dll", Folder + L"\\ogg.dll", L"1"}}},
      {"an aside of a file that was not there", {"FILE", {Folder + L"\\accpal.dll", Folder + L"\\accpal.dll.rzold", L"0"}}},
      {"a link of another name", {"LINK", {L"C:\\Users\\u\\Desktop\\evil.lnk", L"", L"0", L"user"}}},
      {"a link by a relative path", {"LINK", {L"Quorvel Palvo Recorder.lnk", L"", L"0", L"user"}}},
      {"a link with rights of no kind", {"LINK", {L"C:\\D\\Quorvel Palvo Recorder.lnk", L"", L"0", L"root"}}},
      {"a folder of another name", {"FOLDER", {L"C:\\Windows", L"0", L"machine"}}},
      {"the whole machine's registry", {"KEY", {L"HKLM", L"", NoKey}}},
      {"another key of the machine", {"KEY", {L"HKLM", L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", NoKey}}},
      {"a user's key that is not the settings", {"KEY", {L"HKU\\" + Sid, L"Software\\Microsoft", NoKey}}},
      {"no user's SID", {"KEY", {L"HKU\\..\\S-1-5-18", L"Software\\microsoft\\rezezu", NoKey}}},
      {"a snapshot that is no snapshot", {"KEY", {L"HKLM", L"Software\\Classes\\Palvo.Access", L"01"}}},
      {"a path without its snapshot", {"KEY", {L"HKLM", L"Software\\Classes\\Palvo.Access"}}},
      {"a deletion outside the program folder forgotten",
       {"PENDING", {Folder, std::wstring(L"\\??\\C:\\Windows\\x.dll") + L'\0' + L'\0' + L'\0'}}},
      {"the deletions of another folder", {"PENDING", {L"C:\\Windows", L""}}},
      {"a step undone that was never begun", {"UNDONE", {L"1"}}},
      {"a step number of no kind", {"UNDONE", {L"-1"}}},
  };
  const TJournalLine file = {"FILE", {Folder + L"\\accpal.dll", L"", L"0"}};
  // Header and file are first shown to be accepted alone; without this, the failures below could
  // come from them rather than from each case.
  ASSERT_TRUE(Trusted({Header(), file}));
  for (const auto& c : cases) EXPECT_FALSE(Trusted({Header(), file, c.line})) << c.what;
  // DONE closes the run: a step line after it rejects the whole journal, even though the same line
  // was accepted before it.
  EXPECT_FALSE(Trusted({Header(), file, {"DONE", {}}, file})) << "a step begun once the run was complete";
  // A journal has to start with its header; the same file line without it is refused.
  EXPECT_FALSE(Trusted({file})) << "no header";
  EXPECT_FALSE(Trusted({Header(L"Program Files\\Quorvel"), file})) << "a program folder of no full path";
  // The recorded folder must be a full path with no "..", judged as IsFullPath judges paths below.
  EXPECT_FALSE(Trusted({Header(L"C:\\Program Files\\..\\Windows"), file}));
  // A header with any format but JournalFormat is refused, even when the folder is right.
  EXPECT_FALSE(Trusted({{JournalHeaderKind, {L"3", Folder}}, file})) << "another format";
}

// The journal of earlier versions of the setup (its lines in the registry) is still ended,
// under the same rules: its program folder is the folder of the files it names.
TEST(JournalRules, TheJournalOfEarlierVersionsIsTakenUnderTheSameRules) {
  // Same as Trusted, but for the line kinds of earlier versions.
  auto trusted = [](const std::vector<TJournalLine>& lines) {
    TRebuiltJournal journal;
    return RebuildLegacyJournal(lines, journal);
  };
  // Eight lines give seven steps, since C only marks the run complete. The program folder is taken
  // from the first D line, the folder the uninstall files sit in.
  const std::vector<TJournalLine> earlier = {
      {"D", {Folder}},
      {"V", {L"HKLM", L"System\\CurrentControlSet\\Control\\Session Manager", L"PendingFileRenameOperations", L"00000000"}},
      {"A", {Folder + L"\\uninstall.exe", Folder + L"\\uninstall.exe.rzold"}},
      {"F", {Folder + L"\\uninstall.exe"}},
      {"D", {L"C:\\Users\\u\\Programs\\Quorvel Palvo Recorder"}},
      {"F", {L"C:\\Users\\u\\Programs\\Quorvel Palvo Recorder\\Quorvel Palvo Recorder.lnk"}},
      {"K", {L"HKLM", L"Software\\Classes\\Palvo.Access", NoKey}},
      {"C", {}},
  };
  TRebuiltJournal journal;
  ASSERT_TRUE(RebuildLegacyJournal(earlier, journal));
  EXPECT_EQ(journal.programFolder, Folder);
  // Step 5 is the F line naming a .lnk in the user's folder; it gets user rights although F also
  // names plain files.
  EXPECT_EQ(journal.steps.size(), 7u);
  EXPECT_TRUE(journal.complete);
  EXPECT_TRUE(journal.madeProgramFolder);
  EXPECT_EQ(journal.steps[5]->Rights(), srUser) << "a link is the user's";

  // What the review found: a damaged line deleted HKLM's whole tree, another any file.
  EXPECT_FALSE(trusted({{"K", {L"HKLM", L"", NoKey}}}));
  // An F line naming a file outside the program folder is refused on its own.
  EXPECT_FALSE(trusted({{"F", {L"C:\\Windows\\System32\\kernel32.dll"}}}));
  // One bad line rejects the journal, even after a good F line.
  EXPECT_FALSE(trusted({{"F", {Folder + L"\\uninstall.exe"}}, {"F", {L"C:\\Windows\\accpal.dll"}}}));
  // The K line's place must be one FromText accepts; HKCU is not among them.
  EXPECT_FALSE(trusted({{"K", {L"HKCU", L"Software\\Classes\\Palvo.Access", NoKey}}}));
  // A V line is taken only for the PendingFileRenameOperations value under Session Manager;
  // another value name there is refused.
  EXPECT_FALSE(trusted({{"V", {L"HKLM", L"System\\CurrentControlSet\\Control\\Session Manager", L"Other", L"00000000"}}}));
  // An unknown kind is refused in this format too.
  EXPECT_FALSE(trusted({{"X", {}}}));
}

TEST(JournalRules, ThePlacesOfKeys) {
  TKeyPlace place;
  // FromText fills place and reports whether the text was a place at all.
  EXPECT_TRUE(TKeyPlace::FromText(L"HKLM", place));
  EXPECT_TRUE(place.IsMachine());
  EXPECT_TRUE(TKeyPlace::FromText(L"HKU\\" + Sid, place));
  EXPECT_EQ(place.userSid, Sid);
  EXPECT_EQ(place.Text(), L"HKU\\" + Sid);
  // Only the exact "HKLM" and a well-formed SID are accepted: lowercase, an empty or partial SID,
  // a ".." component or a letter in place of a number all fail.
  for (const wchar_t* other : {L"HKCU", L"HKU\\", L"HKU\\S-1-", L"HKU\\S-1-5\\..", L"HKU\\S-1-5-S", L"hklm"})
    EXPECT_FALSE(TKeyPlace::FromText(other, place)) << std::string(other, other + wcslen(other));
}

}  // namespace

#include "UserAccount.h"
#include "WidePath.h"

namespace {

// A path is judged as the system names it: full, no "..", no component the system would change.
TEST(WidePath, AFullPathIsWhatTheSystemMakesOfIt) {
  // Drive roots, plain drive paths and UNC paths with both server and share count as full.
  for (const wchar_t* full : {L"C:\\", L"C:\\Program Files\\Quorvel", L"\\\\server\\share\\Apps", L"c:\\a b\\c.d"})
    EXPECT_TRUE(IsFullPath(full)) << std::string(full, full + wcslen(full));
  // Refused: relative and drive-relative paths, a trailing or doubled separator, forward slashes,
  // a trailing dot or space the system would strip, a stream colon, a wildcard, and UNC without a
  // share.
  for (const wchar_t* other : {L"", L"C:", L"C:Program Files", L"Program Files", L"\\Program Files", L"C:\\a\\..\\b",
                               L"C:\\a\\.\\b", L"C:\\a\\", L"C:\\a\\\\b", L"C:/a", L"C:\\a.", L"C:\\a ", L"C:\\a\\b:c",
                               L"C:\\a*", L"\\\\", L"\\\\server"})
    EXPECT_FALSE(IsFullPath(other)) << std::string(other, other + wcslen(other));
  // The parent of a top-level folder keeps the root's separator, so it stays a full path.
  EXPECT_EQ(ParentFolder(L"C:\\a"), L"C:\\");
  EXPECT_EQ(ParentFolder(L"C:\\a\\b"), L"C:\\a");
  EXPECT_EQ(LastComponent(L"C:\\a\\b"), L"b");
  // SamePath ignores letter case, the "\\?\" prefix and a trailing separator.
  EXPECT_TRUE(SamePath(L"\\\\?\\c:\\A\\", L"C:\\a"));
  EXPECT_TRUE(IsInsideFolder(L"C:\\a\\b\\c", L"C:\\A"));
  // Containment compares whole components: "C:\ab" shares a prefix with "C:\a" but is not in it.
  EXPECT_FALSE(IsInsideFolder(L"C:\\ab", L"C:\\a"));
}

// Whose the per-user part is: the shell's user; without a shell the account that runs the setup
// with its rights without elevation, never an elevated token (the part is left out then); as
// LocalSystem nobody (an installation for all users).
TEST(InstallingUser, TheUserAtTheDesktop) {
  const std::wstring admin = L"S-1-5-21-1-2-3-500", standard = L"S-1-5-21-1-2-3-1001";
  const struct {
    const char* what;
    // As the case texts read, the first three facts are whether there is a shell, the shell's user
    // and the process's account. The optional ones are the elevation, whether the unelevated twin
    // can be acted with, and whether that twin is an administrator too.
    TDesktopFacts facts;
    TInstallingUser user;
  } cases[] = {
      {"the administrator at the desktop", {true, admin, admin}, iuShellUser},
      {"a standard user, approved by an administrator", {true, standard, admin}, iuShellUser},
      {"no shell, a token without a twin (Windows XP, UAC off)", {false, L"", admin}, iuProcessUser},
      {"no shell, not elevated", {false, L"", admin, teLimited}, iuProcessUser},
      {"no shell, elevated, its twin can be acted with", {false, L"", admin, teFull, true}, iuUnelevatedTwin},
      {"no shell, elevated, its twin only identifies", {false, L"", admin, teFull, false}, iuLeftOut},
      {"no shell, elevated, its twin an administrator too", {false, L"", admin, teFull, false, true}, iuProcessUser},
      {"a shell whose user is unknown, elevated", {true, L"", admin, teFull, false}, iuLeftOut},
      {"a shell whose user is unknown", {true, L"", admin}, iuProcessUser},
      {"LocalSystem in the system's session", {false, L"", LocalSystemSid}, iuNobody},
      {"LocalSystem on a user's desktop", {true, standard, LocalSystemSid}, iuNobody},
      {"a shell of LocalSystem", {true, LocalSystemSid, admin}, iuProcessUser},
      {"a shell of LocalSystem, elevated", {true, LocalSystemSid, admin, teFull, true}, iuUnelevatedTwin},
  };
  // Each case is judged on its facts alone, with no state shared between cases.
  for (const auto& c : cases) EXPECT_EQ(ChooseInstallingUser(c.facts), c.user) << c.what;
}

}  // namespace
