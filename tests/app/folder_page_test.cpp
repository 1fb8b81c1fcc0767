// The folder page: defaults, the validation on Next and the three browse buttons.
#include "WizardTestSupport.h"

#include "AnsiText.h"
#include "FileNames.h"
#include "TUtils.h"

#include <aclapi.h>

namespace {

// Whether the folder's access list lets everyone read it: a folder made plainly passes on its
// parent's, which does (under Wine, the mode of a plain folder); the protected program folder
// lets nobody but the account, administrators and SYSTEM.
bool EveryoneMayRead(const std::string& folder) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // If the access list cannot be read, the folder counts as readable by everyone. A test expecting
  // a protected folder then fails rather than passes.
  if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return true;
  // A null DACL grants everyone full access, so it counts as readable.
  bool everyone = !dacl;
  // Only allow entries for the World SID with a read right count. Deny entries are not weighed
  // against them.
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
        (ace->Mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)) && IsWellKnownSid(&ace->SidStart, WinWorldSid))
      everyone = true;
  }
  // The DACL lives inside the descriptor, so the descriptor is freed only after the loop.
  LocalFree(descriptor);
  return everyone;
}

// The program folder defaults to %ProgramFiles% plus the product folder, and the two record
// folders to named folders under GetSpecialFolder(5). Both record folders must exist once the
// wizard is open.
TEST_F(WizardTest, FolderDefaults) {
  Open();
  char programFiles[MAX_PATH] = "";
  GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH);
  EXPECT_EQ(form->edtOptions1ProgramFolder.Text(),
            AnsiToWide(std::string(programFiles) + "\\Quorvel Palvo Recorder"));
  const std::string record = WideToAnsi(form->edtOptions1RecordFolder.Text());
  const std::string offline = WideToAnsi(form->edtOptions1OfflineRecordFolder.Text());
  EXPECT_EQ(record, JoinPath(TUtils::GetSpecialFolder(5), "quorvel_record"));
  EXPECT_EQ(offline, JoinPath(TUtils::GetSpecialFolder(5), "quorvel_offline"));
  EXPECT_TRUE(FolderExists(record));
  EXPECT_TRUE(FolderExists(offline));
}

// Each row holds the three folders typed on the folder page, the error expected from Next, and the
// folders that must or must not exist afterwards.
struct TValidationCase {
  const char* name;
  const char* program;  // "~" stands for the scratch folder; "" stays empty
  const char* record;
  const char* offline;
  int textId;  // the error box's text; 0 when the folders are valid
  // These lists are checked whatever the outcome, so they show which folders were created even
  // when validation fails.
  std::vector<const char*> existAfterwards;
  std::vector<const char*> missingAfterwards;
  std::vector<const char*> existBefore = {};
  const char* unwritable = nullptr;  // made before, with a write probe that fails in it
};

std::string Expand(const std::string& path, const std::string& scratch) {
  // Only a leading "~" is replaced. rfind at position 0 tests just the first character, so
  // "~\\rec" becomes scratch + "\\rec" and any other path passes unchanged.
  return path.rfind('~', 0) == 0 ? scratch + path.substr(1) : path;
}

TEST_F(WizardTest, FolderValidation) {
  // The rows show that a bad folder does not stop the others being created: with an empty program
  // folder, rec and off are still made. Folders that differ only in letter case or a trailing
  // backslash count as different and pass.
  const TValidationCase cases[] = {
      {"empty program folder", "", "~\\rec", "~\\off", txInvalidPath, {"~\\rec", "~\\off"}, {}},
      {"program folder's parent missing", "~\\none\\prog", "~\\rec", "~\\off", txInvalidPath, {}, {"~\\none"}},
      {"record folder's parent missing", "~\\prog", "~\\none\\rec", "~\\off", txInvalidPath, {"~\\prog", "~\\off"}, {"~\\none"}},
      // Equal record folders are compared once both exist and passed the write test.
      {"equal record folders", "~\\prog", "~\\same", "~\\same", txRecordFoldersMustDiffer, {"~\\prog", "~\\same"}, {}, {"~\\same"}},
      {"equal record folders, program folder bad", "", "~\\same", "~\\same", txInvalidPath, {"~\\same"}, {}, {"~\\same"}},
      // A record folder created by this validation is untested, so an equal offline folder,
      // which now exists, counts as failing its earlier write test.
      {"equal record folders, both missing", "~\\prog", "~\\same", "~\\same", txInvalidPath, {"~\\same"}, {}},
      {"letter case differs", "~\\prog", "~\\Rec", "~\\rec", 0, {"~\\rec"}, {}, {"~\\rec"}},
      {"trailing backslash differs", "~\\prog", "~\\rec", "~\\rec\\", 0, {"~\\rec"}, {}, {"~\\rec"}},
      {"missing folders are created", "~\\prog", "~\\rec", "~\\off", 0, {"~\\prog", "~\\rec", "~\\off"}, {}},
      {"record folder not writable", "~\\prog", "~\\locked", "~\\off", txInvalidPath, {"~\\prog", "~\\off"}, {}, {}, "~\\locked"},
      {"offline record folder not writable", "~\\prog", "~\\rec", "~\\locked", txInvalidPath, {"~\\prog", "~\\rec"}, {}, {}, "~\\locked"},
      // Each folder is made one level deep, so each can lie in the one made before it:
      // program folder first, then the record folder, then the offline record folder.
      {"made in order", "~\\a", "~\\a\\b", "~\\a\\b\\c", 0, {"~\\a\\b\\c"}, {}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh scratch folder and, through TearDown at its end, a fresh form.
    // Clearing env.boxes lets the next case count only its own message boxes.
    SCOPED_TRACE(c.name);
    scratch = ScratchFolder();
    for (const char* path : c.existBefore) CreateDirectoryA(Expand(path, scratch).c_str(), nullptr);
    // The folder the write probe fails in is the locked one.
    auto folder = [&](const char* path) {
      // In the unwritable case, the row value named by unwritable is replaced by LockedFolder(),
      // where the write probe fails.
      return c.unwritable && std::string(path) == c.unwritable ? LockedFolder() : Expand(path, scratch);
    };
    GoToFolders(folder(c.program), folder(c.record), folder(c.offline));
    // The answer is queued before the click because the error box is shown during it.
    if (c.textId) env.Answer(IDOK);
    form->btnNext.Click();
    if (c.textId) {
      ASSERT_EQ(env.boxes.size(), 1u);
      EXPECT_EQ(env.boxes[0].text, LangText(TTextId(c.textId)));
      EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
      // PageState 1 means the folder page is still current and 2 means Next went on. After an
      // error, the visible page must agree with the state.
      EXPECT_EQ(form->PageState(), 1);
      EXPECT_EQ(VisiblePage(), 1);
    } else {
      EXPECT_TRUE(env.boxes.empty());
      EXPECT_EQ(form->PageState(), 2);
    }
    for (const char* path : c.existAfterwards) EXPECT_TRUE(FolderExists(Expand(path, scratch))) << path;
    for (const char* path : c.missingAfterwards) EXPECT_FALSE(FolderExists(Expand(path, scratch))) << path;
    // Called by hand so that each case starts from its own Open; gtest still calls TearDown after
    // the test as well.
    TearDown();
    env.boxes.clear();
  }
}

TEST_F(WizardTest, ValidationCreatesAndTestsTheDefaultRecordFoldersOnVista) {
  // The first Next leaves the welcome page. The program folder is then set to a scratch path so
  // that only the record folder matters, and the second Next must recreate it and pass.
  env.SetVistaOrLater(true);
  Open();
  const std::string record = WideToAnsi(form->edtOptions1RecordFolder.Text());
  RemoveDirectoryA(record.c_str());
  form->btnNext.Click();
  form->edtOptions1ProgramFolder.SetText(AnsiToWide(scratch + "\\prog"));
  form->btnNext.Click();
  EXPECT_EQ(form->PageState(), 2);
  EXPECT_TRUE(FolderExists(record));
}

// The browse routine on both Windows versions.
class BrowseTest : public WizardTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    // Each browse test runs once as XP and once as Vista. It opens the wizard on the folder page
    // and remembers the program folder edit for comparison.
    WizardTest::SetUp();
    env.SetVistaOrLater(GetParam());
    Open();
    form->btnNext.Click();
    original = form->edtOptions1ProgramFolder.Text();
  }
  // One answer is queued per expected folder dialog, and an empty answer cancels. Leftover answers
  // mean the dialog was shown fewer times than expected.
  void Browse(std::initializer_list<std::string> answers) {
    for (const auto& answer : answers) env.browseAnswers.push_back(AnsiToWide(answer));
    form->btnBrowserFolder.Click();
    EXPECT_TRUE(env.browseAnswers.empty()) << "folder dialog shown too few times";
  }
  std::string ProgramEdit() const { return WideToAnsi(form->edtOptions1ProgramFolder.Text()); }
  std::wstring original;
};

TEST_P(BrowseTest, CancelLeavesTheEditAsItWas) {
  Browse({""});
  EXPECT_EQ(form->edtOptions1ProgramFolder.Text(), original);
  EXPECT_TRUE(env.boxes.empty());
  ASSERT_EQ(env.browseTitles.size(), 1u);
  // The title is compared including its trailing blank.
  EXPECT_EQ(env.browseTitles[0], "Select Path ");
}

TEST_P(BrowseTest, ChosenFolderIsTrimmedIntoTheEdit) {
  // Leading blanks and the trailing blank and tab are trimmed before the path goes into the edit.
  Browse({"  " + scratch + " \t"});
  EXPECT_EQ(ProgramEdit(), scratch);
  EXPECT_TRUE(env.boxes.empty());
}

TEST_P(BrowseTest, MissingFolderIsCreatedOnOk) {
  // OK on the question creates the folder and puts it into the edit.
  env.Answer(IDOK);
  Browse({scratch + "\\new"});
  ASSERT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(env.boxes[0].text, L"Path does not exist,created one ?");
  EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_TRUE(FolderExists(scratch + "\\new"));
  EXPECT_EQ(ProgramEdit(), scratch + "\\new");
  // Made as the folder page makes a typed one outside Program Files: protected, and so taken.
  EXPECT_FALSE(EveryoneMayRead(scratch + "\\new"));
  EXPECT_TRUE(EveryoneMayRead(scratch)) << "the control: a folder made plainly";
  form->btnNext.Click();
  EXPECT_EQ(form->PageState(), 2) << "the folder made in the dialog is accepted";
}

TEST_P(BrowseTest, MissingFolderStaysMissingOnCancel) {
  env.Answer(IDCANCEL);
  Browse({scratch + "\\new"});
  EXPECT_FALSE(FolderExists(scratch + "\\new"));
  EXPECT_EQ(form->edtOptions1ProgramFolder.Text(), original);
}

// The parent is missing, so even after OK nothing is made and the edit keeps its value.
TEST_P(BrowseTest, FolderThatCannotBeCreatedLeavesTheEdit) {
  env.Answer(IDOK);
  Browse({scratch + "\\none\\new"});
  EXPECT_FALSE(FolderExists(scratch + "\\none"));
  EXPECT_EQ(form->edtOptions1ProgramFolder.Text(), original);
}

// On Vista an unwritable choice is refused with an information box and the dialog opens again, so
// the second answer is taken. On XP the locked folder goes into the edit without any box.
TEST_P(BrowseTest, UnwritableFolderIsRefusedOnlyFromVistaOn) {
  const std::string locked = LockedFolder(), open = scratch + "\\open";
  CreateDirectoryA(open.c_str(), nullptr);
  if (GetParam()) {
    env.Answer(IDOK);
    Browse({locked, open});
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, L"You don't have permission to process this folder.");
    EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(ProgramEdit(), open);
    EXPECT_EQ(env.browseTitles.size(), 2u);
  } else {
    Browse({locked});
    EXPECT_TRUE(env.boxes.empty());
    EXPECT_EQ(ProgramEdit(), locked);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowsVersions, BrowseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // These name the two instances XP for false and Vista for true.
                           return info.param ? std::string("Vista") : std::string("XP");
                         });

// The refused folder is followed by a cancel in the reopened dialog. The edit keeps its first
// value, not the refused one.
TEST_F(WizardTest, VistaBrowseCancelledAfterAnUnwritableFolderLeavesTheEdit) {
  env.SetVistaOrLater(true);
  Open();
  form->btnNext.Click();
  const std::wstring original = form->edtOptions1ProgramFolder.Text();
  const std::string locked = LockedFolder();
  env.browseAnswers = {AnsiToWide(locked), L""};
  env.Answer(IDOK);
  form->btnBrowserFolder.Click();
  EXPECT_TRUE(env.browseAnswers.empty());
  EXPECT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(form->edtOptions1ProgramFolder.Text(), original);
}

// A browsed record folder equal to the offline one is refused with an error box, and the edit
// keeps its old text.
TEST_F(WizardTest, BrowsedRecordFolderEqualToTheOtherIsPutBack) {
  Open();
  form->btnNext.Click();
  const std::string other = scratch + "\\other";
  CreateDirectoryA(other.c_str(), nullptr);
  form->edtOptions1OfflineRecordFolder.SetText(AnsiToWide(other));
  const std::wstring before = form->edtOptions1RecordFolder.Text();
  env.browseAnswers.push_back(AnsiToWide(other));
  env.Answer(IDOK);
  form->btnBrowserRecordFolder.Click();
  ASSERT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(env.boxes[0].text, L"The record path and offline record paht must be different.");
  EXPECT_EQ(env.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(form->edtOptions1RecordFolder.Text(), before);

  // Chosen with another letter case, the folder counts as different.
  std::string otherUpper = other;
  // The last character of "\\other" becomes 'R', so the names differ only in letter case, and no
  // second box appears.
  otherUpper.back() = 'R';
  env.browseAnswers.push_back(AnsiToWide(otherUpper));
  form->btnBrowserRecordFolder.Click();
  EXPECT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(WideToAnsi(form->edtOptions1RecordFolder.Text()), otherUpper);
}

// Even after a cancelled dialog, the equality check runs on the current edits, which match once
// trimmed. One error box appears, and the offline edit keeps its untrimmed text.
TEST_F(WizardTest, CancelledBrowseWithEqualEditsStillComplains) {
  Open();
  form->btnNext.Click();
  form->edtOptions1RecordFolder.SetText(L" C:\\same");
  form->edtOptions1OfflineRecordFolder.SetText(L"C:\\same ");
  env.browseAnswers.push_back(L"");
  env.Answer(IDOK);
  form->btnBrowserOfflineRecordFolder.Click();
  ASSERT_EQ(env.boxes.size(), 1u);
  EXPECT_EQ(env.boxes[0].text, LangText(txRecordFoldersMustDiffer));
  EXPECT_EQ(form->edtOptions1OfflineRecordFolder.Text(), L"C:\\same ");
}

}  // namespace
