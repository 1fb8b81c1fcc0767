// Whether an existing folder may become the program folder of an elevated installation, from
// its owner and access list and those of every folder on its way; and the access list a folder
// made by the setup gets.
#include <gtest/gtest.h>

#include "FolderTrust.h"

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>
#endif

#include <string>
#include <vector>

namespace {

const std::string Administrators = "S-1-5-32-544", System = "S-1-5-18", Users = "S-1-5-32-545",
                  Everyone = "S-1-1-0", AuthenticatedUsers = "S-1-5-11", CreatorOwner = "S-1-3-0",
                  TrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                  Installer = "S-1-5-21-1-2-3-1001", OtherUser = "S-1-5-21-1-2-3-1002";
const std::uint32_t Full = 0x1F01FF, ReadExecute = 0x1200A9, Modify = 0x1301BF, AddFolder = 0x4,
                    AddFile = 0x2, DeleteChild = 0x40, WriteDac = 0x40000, GenericAll = 0x10000000;

// Program Files as Windows makes it.
TFolderSecurity ProgramFiles() {
  TFolderSecurity folder;
  folder.owner = TrustedInstaller;
  folder.entries = {{true, TrustedInstaller, Full}, {true, System, Full}, {true, Administrators, Full},
                    {true, Users, ReadExecute}, {true, CreatorOwner, GenericAll}};
  return folder;
}

TEST(FolderTrust, OnlyAdministratorsMayChangeAProgramFolder) {
  const TInstallingAccount elevated{Installer, true};   // an administrator through UAC
  const TInstallingAccount plain{Installer, false};     // Windows XP, UAC off, the Administrator
  struct Case {
    const char* what;
    TFolderSecurity folder;
    TInstallingAccount account;
    TFolderVerdict verdict;
  };
  auto with = [](TFolderSecurity folder, std::string owner, std::vector<TAccessEntry> more) {
    folder.owner = owner;
    folder.entries.insert(folder.entries.end(), more.begin(), more.end());
    return folder;
  };
  TFolderSecurity link = ProgramFiles();
  link.reparsePoint = true;
  TFolderSecurity noList = ProgramFiles();
  noList.hasAccessList = false;
  const Case cases[] = {
      {"a folder of Program Files", ProgramFiles(), elevated, fvTrusted},
      {"made by an elevated setup", with(ProgramFiles(), Administrators, {}), elevated, fvTrusted},
      {"owned by SYSTEM", with(ProgramFiles(), System, {}), elevated, fvTrusted},
      {"a link", link, elevated, fvReparsePoint},
      {"no access list", noList, elevated, fvChangeableByOthers},
      {"under the drive's root, users may modify", with(ProgramFiles(), Administrators, {{true, AuthenticatedUsers, Modify}}),
       elevated, fvChangeableByOthers},
      {"everyone may add folders", with(ProgramFiles(), Administrators, {{true, Everyone, AddFolder}}), elevated,
       fvChangeableByOthers},
      {"users may add files", with(ProgramFiles(), Administrators, {{true, Users, AddFile}}), elevated,
       fvChangeableByOthers},
      {"another user may delete what is inside", with(ProgramFiles(), Administrators, {{true, OtherUser, DeleteChild}}),
       elevated, fvChangeableByOthers},
      {"another user may change the access list", with(ProgramFiles(), Administrators, {{true, OtherUser, WriteDac}}),
       elevated, fvChangeableByOthers},
      {"owned by another user", with(ProgramFiles(), OtherUser, {}), elevated, fvChangeableByOthers},
      {"a deny entry takes nothing from others", with(ProgramFiles(), Administrators, {{false, Users, Full}}), elevated,
       fvTrusted},
      // The installing user's unelevated programs share the user's SID.
      {"in the installing user's profile", with(ProgramFiles(), Installer, {{true, Installer, Full}}), elevated,
       fvChangeableByOthers},
      {"the installing user without an unelevated twin", with(ProgramFiles(), Installer, {{true, Installer, Full}}),
       plain, fvTrusted},
      {"users may only read", with(ProgramFiles(), Administrators, {{true, Everyone, ReadExecute}}), elevated, fvTrusted},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeProgramFolder(c.folder, c.account), c.verdict) << c.what;
}

// The full token of a split pair has the user's unelevated programs beside it, whoever owns what
// it makes (a policy can make the creator the owner instead of the Administrators group): a
// folder the user may change is never trusted then. A token without a split pair has none, and
// a linked token that is an administrator too (Wine's) is no lesser twin.
TEST(FolderTrust, AFullTokenHasAnUnelevatedTwin) {
  TFolderSecurity profile = ProgramFiles();
  profile.owner = Installer;
  profile.entries.push_back({true, Installer, Full});
  const struct {
    TTokenElevation elevation;
    bool linkedIsAdministrator;
    TFolderVerdict verdict;
  } cases[] = {{teFull, false, fvChangeableByOthers},
               {teFull, true, fvTrusted},
               {teLimited, false, fvTrusted},
               {teDefault, false, fvTrusted}};
  for (const auto& c : cases)
    EXPECT_EQ(JudgeProgramFolder(profile, InstallingAccountOf(Installer, c.elevation, c.linkedIsAdministrator, false)),
              c.verdict)
        << "elevation " << c.elevation << ", linked administrator " << c.linkedIsAdministrator;
  EXPECT_TRUE(InstallingAccountOf(Installer, teDefault, false, true).powerUsersAreAdministrators);
}

// Only a folder on a drive of its own letter can be on a local disk; a share is told by its text.
TEST(FolderTrust, AShareHasNoDriveRoot) {
  const struct {
    const wchar_t* path;
    const wchar_t* root;
  } cases[] = {{L"C:\\Program Files\\Palvo", L"C:\\"}, {L"d:\\", L"d:\\"}, {L"\\\\host\\share\\Palvo", L""},
               {L"\\\\?\\UNC\\host\\share", L""}, {L"\\\\.\\C:\\Palvo", L""}, {L"\\\\?\\C:\\Palvo", L""},
               {L"C:Palvo", L""}, {L"1:\\Palvo", L""}, {L"", L""}};
  for (const auto& c : cases) EXPECT_EQ(DriveRootOf(c.path), c.root);
}

// The drive's root as Windows 7 makes it: users may make folders there, and own what they make.
TFolderSecurity DriveRoot() {
  TFolderSecurity root;
  root.owner = TrustedInstaller;
  root.entries = {{true, Administrators, Full}, {true, System, Full}, {true, Users, ReadExecute},
                  {true, AuthenticatedUsers, Modify, true}, {true, AuthenticatedUsers, AddFolder}};
  return root;
}

TEST(FolderTrust, EveryFolderOnTheWayCountsNotOnlyTheLast) {
  const TInstallingAccount elevated{Installer, true};
  const TFolderSecurity programFolder = ProgramFiles();
  auto folder = [](std::string owner, std::vector<TAccessEntry> entries) {
    TFolderSecurity made;
    made.owner = owner;
    made.entries = entries;
    return made;
  };
  TFolderSecurity junction = ProgramFiles();
  junction.reparsePoint = true;
  TFolderSecurity linkedRoot = DriveRoot();
  linkedRoot.reparsePoint = true;  // as Wine reports the root of its Unix file system
  struct Case {
    const char* what;
    std::vector<TFolderSecurity> chain;
    TFolderVerdict verdict;
  };
  const Case cases[] = {
      {"Program Files on the drive's root", {DriveRoot(), ProgramFiles(), programFolder}, fvTrusted},
      {"users may make folders in the root, and own what they make there", {DriveRoot(), programFolder}, fvTrusted},
      {"the root as a link", {linkedRoot, programFolder}, fvTrusted},
      {"a parent made by a user", {DriveRoot(), folder(OtherUser, {{true, OtherUser, Full}}), programFolder},
       fvChangeableByOthers},
      {"a parent users may delete", {DriveRoot(), folder(Administrators, {{true, Users, 0x10000 /* DELETE */}}), programFolder},
       fvChangeableByOthers},
      {"a parent whose access list users may change", {DriveRoot(), folder(Administrators, {{true, Users, WriteDac}}), programFolder},
       fvChangeableByOthers},
      {"a parent's parent lets users delete what it holds",
       {DriveRoot(), folder(Administrators, {{true, Users, DeleteChild}}), folder(Administrators, {}), programFolder},
       fvChangeableByOthers},
      {"a parent's entries that only pass on to what is made inside",
       {DriveRoot(), folder(Administrators, {{true, Users, Full, true}}), programFolder}, fvTrusted},
      {"a parent users may only add to", {DriveRoot(), folder(Administrators, {{true, Users, AddFile | AddFolder}}), programFolder},
       fvTrusted},
      {"a junction on the way", {DriveRoot(), junction, programFolder}, fvReparsePoint},
      {"a parent without an access list", {DriveRoot(), [] { TFolderSecurity f = ProgramFiles(); f.hasAccessList = false; return f; }(), programFolder},
       fvChangeableByOthers},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeProgramFolderChain(c.chain, elevated), c.verdict) << c.what;
  EXPECT_EQ(JudgeProgramFolderChain({}, elevated), fvChangeableByOthers);
}

// Below Windows 6 Power Users can make themselves administrators, and Program Files grants them
// Modify: a reinstall into the default folder there is no folder others may change.
TEST(FolderTrust, PowerUsersCountWithAdministratorsBelowWindows6) {
  const std::string PowerUsers = "S-1-5-32-547";
  TFolderSecurity programFiles = ProgramFiles();
  programFiles.entries.push_back({true, PowerUsers, Modify});
  const std::vector<TFolderSecurity> chain = {DriveRoot(), programFiles, programFiles};
  TInstallingAccount windowsXp{Installer, false, true};
  EXPECT_EQ(JudgeProgramFolderChain(chain, windowsXp), fvTrusted);
  TInstallingAccount windows7{Installer, true, false};
  EXPECT_EQ(JudgeProgramFolderChain(chain, windows7), fvChangeableByOthers);
}

TEST(FolderTrust, TheFoldersOnTheWay) {
  EXPECT_EQ(FoldersOnTheWay(L"C:\\Program Files\\Quorvel"),
            (std::vector<std::wstring>{L"C:\\", L"C:\\Program Files", L"C:\\Program Files\\Quorvel"}));
  EXPECT_EQ(FoldersOnTheWay(L"C:\\"), std::vector<std::wstring>{L"C:\\"});
  EXPECT_EQ(FoldersOnTheWay(L"\\\\server\\share\\Apps\\Rec"),
            (std::vector<std::wstring>{L"\\\\server\\share", L"\\\\server\\share\\Apps", L"\\\\server\\share\\Apps\\Rec"}));
  EXPECT_TRUE(FoldersOnTheWay(L"Program Files").empty());
}

#ifdef _WIN32
// A security descriptor's owner and entries, as the system reads its text.
struct TParsedDescriptor {
  bool parsed = false, protectedList = false;
  std::string owner;
  std::vector<TAccessEntry> entries;
  std::vector<unsigned> flags;  // of each entry
};

TParsedDescriptor Parse(const wchar_t* sddl) {
  TParsedDescriptor parsed;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
    return parsed;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  parsed.protectedList = (control & SE_DACL_PROTECTED) != 0;
  auto text = [](PSID sid) {
    LPSTR string = nullptr;
    if (!sid || !ConvertSidToStringSidA(sid, &string)) return std::string();
    std::string result = string;
    LocalFree(string);
    return result;
  };
  PSID owner = nullptr;
  BOOL defaulted = FALSE, present = FALSE;
  GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
  parsed.owner = text(owner);
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    GetAce(dacl, i, reinterpret_cast<void**>(&ace));
    parsed.entries.push_back({ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE, text(&ace->SidStart), ace->Mask,
                              (ace->Header.AceFlags & INHERIT_ONLY_ACE) != 0});
    parsed.flags.push_back(ace->Header.AceFlags);
  }
  parsed.parsed = true;
  LocalFree(descriptor);
  return parsed;
}

// Owned by the administrators; full control for them and SYSTEM, read and execute for users,
// passed on to everything inside, nothing taken from the folder above: what Program Files
// grants, and what the trust rules take for a program folder.
TEST(FolderTrust, AFolderTheSetupMakesIsAsProgramFiles) {
  const TParsedDescriptor made = Parse(ProtectedProgramFolderSddl);
  ASSERT_TRUE(made.parsed);
  EXPECT_TRUE(made.protectedList) << "nothing inherited from the folder above";
  EXPECT_EQ(made.owner, Administrators);
  const std::vector<std::pair<std::string, std::uint32_t>> expected = {
      {Administrators, FILE_ALL_ACCESS}, {System, FILE_ALL_ACCESS}, {Users, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
  ASSERT_EQ(made.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(made.entries[i].allows);
    EXPECT_EQ(made.entries[i].sid, expected[i].first);
    EXPECT_EQ(made.entries[i].mask, expected[i].second) << expected[i].first;
    EXPECT_EQ(made.flags[i], static_cast<unsigned>(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) << "passed on inside";
  }
  TFolderSecurity folder;
  folder.owner = made.owner;
  folder.entries = made.entries;
  EXPECT_EQ(JudgeProgramFolder(folder, {Installer, true}), fvTrusted);
}
#endif

TEST(FolderTrust, InsideTheProgramFilesFolder) {
  EXPECT_TRUE(IsInsideFolder("C:\\Program Files\\Quorvel Palvo Recorder", "C:\\Program Files"));
  EXPECT_TRUE(IsInsideFolder("c:\\PROGRAM FILES\\Rec", "C:\\Program Files\\"));
  EXPECT_FALSE(IsInsideFolder("C:\\Program Files2\\Rec", "C:\\Program Files"));
  EXPECT_FALSE(IsInsideFolder("C:\\Program Files", "C:\\Program Files"));
  EXPECT_FALSE(IsInsideFolder("C:\\PalvoRec", "C:\\Program Files"));
  EXPECT_FALSE(IsInsideFolder("C:\\PalvoRec", ""));
}

}  // namespace
