// Default folders, folder creation, the write probe and the folder dialog on Windows
// (under Wine).
#include "BrowseFolder.h"
#include "FileNames.h"
#include "OpenFile.h"
#include "TUtils.h"
#include "UserAccount.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A fresh empty folder under the temporary folder.
std::string FreshFolder(const std::string& name) {
  const fs::path path = fs::temp_directory_path() / name;
  fs::remove_all(path);
  fs::create_directories(path);
  return path.string();
}

// The names of the files made in a folder while `action` runs, as the folder's change
// notifications report them.
std::vector<std::wstring> FilesMadeDuring(const std::string& folder, const std::function<void()>& action) {
  HANDLE watched = CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  std::vector<std::wstring> names;
  if (watched == INVALID_HANDLE_VALUE) return names;
  alignas(DWORD) BYTE buffer[16384];
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto watch = [&] {
    ResetEvent(overlapped.hEvent);
    return ReadDirectoryChangesW(watched, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                 &overlapped, nullptr);
  };
  if (watch()) {
    action();
    DWORD size = 0;
    while (WaitForSingleObject(overlapped.hEvent, 1000) == WAIT_OBJECT_0 &&
           GetOverlappedResult(watched, &overlapped, &size, FALSE) && size > 0) {
      for (auto* change = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer);;
           change = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(reinterpret_cast<BYTE*>(change) + change->NextEntryOffset)) {
        if (change->Action == FILE_ACTION_ADDED)
          names.emplace_back(change->FileName, change->FileNameLength / sizeof(wchar_t));
        if (change->NextEntryOffset == 0) break;
      }
      if (!watch()) break;
    }
  }
  CancelIo(watched);
  CloseHandle(overlapped.hEvent);
  CloseHandle(watched);
  return names;
}

}  // namespace

TEST(ProgramFilesFolder, ComesFromTheEnvironment) {
  char saved[256] = "";
  GetEnvironmentVariableA("ProgramFiles", saved, sizeof saved);

  SetEnvironmentVariableA("ProgramFiles", "D:\\Apps");
  EXPECT_EQ(TUtils::GetProgramFilesFolder(), "D:\\Apps");
  const std::string longest(255, 'p');
  SetEnvironmentVariableA("ProgramFiles", longest.c_str());
  EXPECT_EQ(TUtils::GetProgramFilesFolder(), longest);
  SetEnvironmentVariableA("ProgramFiles", std::string(256, 'p').c_str());
  EXPECT_EQ(TUtils::GetProgramFilesFolder(), "");  // does not fit
  SetEnvironmentVariableA("ProgramFiles", nullptr);
  EXPECT_EQ(TUtils::GetProgramFilesFolder(), "");
  EXPECT_EQ(ProgramFolderPath(TUtils::GetProgramFilesFolder(), "Quorvel Palvo Recorder"),
            "\\Quorvel Palvo Recorder");

  SetEnvironmentVariableA("ProgramFiles", saved);
}

TEST(SpecialFolder, GivesTheShellPathOrNothing) {
  const std::string documents = TUtils::GetSpecialFolder(CSIDL_PERSONAL);
  ASSERT_FALSE(documents.empty());
  EXPECT_TRUE(IsFolder(documents)) << documents;
  EXPECT_EQ(TUtils::GetSpecialFolder(0x7f), "");  // no such special folder
}

// A thread that acts as the user gets that user's Documents, from the user's token; without a
// token the shell answers from HKEY_CURRENT_USER, which is the process's (here made to name
// another folder, as an approving administrator's would).
TEST(SpecialFolder, OfTheUserTheThreadActsAs) {
  const std::string documents = TUtils::GetSpecialFolder(CSIDL_PERSONAL);
  ASSERT_FALSE(documents.empty());
  HKEY other = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\RezezuTest\\OtherUser", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &other, nullptr),
            ERROR_SUCCESS);
  const wchar_t elsewhere[] = L"C:\\OtherUsersDocuments";
  CreateDirectoryW(elsewhere, nullptr);
  for (const wchar_t* key : {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"})
    ASSERT_EQ(RegSetKeyValueW(other, key, L"Personal", REG_SZ, elsewhere, sizeof elsewhere), ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, other), ERROR_SUCCESS);
  const std::string withoutToken = TUtils::GetSpecialFolder(CSIDL_PERSONAL);
  std::string actingAsUser;
  {
    TUserAccount user;
    ASSERT_TRUE(user.TakeProcessUser());
    const TActingAsUser acting(user);
    ASSERT_TRUE(acting.Acting());
    actingAsUser = TUtils::GetSpecialFolder(CSIDL_PERSONAL);
  }
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegCloseKey(other);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\RezezuTest");
  RemoveDirectoryW(elsewhere);
  auto withoutSeparator = [](std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
  };
  EXPECT_EQ(withoutSeparator(withoutToken), "C:\\OtherUsersDocuments") << "the process's HKEY_CURRENT_USER names it";
  EXPECT_EQ(withoutSeparator(actingAsUser), withoutSeparator(documents))
      << "the user's own Documents, whatever the process's registry says";
}

// Windows XP has no SetFileInformationByHandle: a file and a folder opened for deletion go by
// their paths all the same (the uninstaller deletes through this).
TEST(OpenFile, IsDeletedWithoutTheCallsWindowsXpLacks) {
  const std::string folder = FreshFolder("rz_xp_delete");
  const std::wstring file = std::wstring(folder.begin(), folder.end()) + L"\\gone.dll";
  std::ofstream(file.c_str()) << "x";
  for (const std::wstring& path : {file, std::wstring(folder.begin(), folder.end())}) {
    HANDLE handle = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(MarkOpenFileForDeletion(handle, path, nullptr));
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE) << "closed before its path is deleted";
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  ASSERT_NE(SetFileInformationFunction(), nullptr) << "Wine has the call all the same";
}

TEST(DefaultRecordFolders, AreCreatedUnderTheDocumentsFolder) {
  const std::string documents = TUtils::GetSpecialFolder(CSIDL_PERSONAL);
  const std::string record = JoinPath(documents, "quorvel_record");
  const std::string offline = JoinPath(documents, "quorvel_offline");
  RemoveDirectoryA(record.c_str());
  RemoveDirectoryA(offline.c_str());
  ASSERT_FALSE(IsFolder(record));

  EXPECT_EQ(TUtils::GetDefaultRecordFolder(), std::wstring(record.begin(), record.end()));
  EXPECT_EQ(TUtils::GetDefaultOfflineRecordFolder(), std::wstring(offline.begin(), offline.end()));
  EXPECT_TRUE(IsFolder(record));
  EXPECT_TRUE(IsFolder(offline));
  // An existing folder is kept and offered again.
  EXPECT_EQ(TUtils::GetDefaultRecordFolder(), std::wstring(record.begin(), record.end()));
}

TEST(CreateFolder, CreatesExactlyOneLevel) {
  const std::string base = FreshFolder("rz_create");
  EXPECT_TRUE(TUtils::CreateFolder(base + "\\one"));
  EXPECT_TRUE(IsFolder(base + "\\one"));
  EXPECT_FALSE(TUtils::CreateFolder(base + "\\one"));  // exists already
  EXPECT_FALSE(TUtils::CreateFolder(base + "\\missing\\two"));
  EXPECT_FALSE(IsFolder(base + "\\missing"));
  fs::remove_all(base);
}

TEST(IsFolderWritable, ProbesAndRemovesItsFile) {
  const std::string folder = FreshFolder("rz_probe");
  EXPECT_TRUE(TUtils::IsFolderWritable(folder));
  EXPECT_TRUE(TUtils::IsFolderWritable(folder + "\\"));
  EXPECT_TRUE(Entries(folder).empty());
  fs::remove_all(folder);
}

TEST(IsFolderWritable, IsFalseForNothingOrAMissingFolder) {
  EXPECT_FALSE(TUtils::IsFolderWritable(""));
  EXPECT_FALSE(TUtils::IsFolderWritable(fs::temp_directory_path().string() + "\\rz_no_such_folder"));
}

// The probe's file takes a name nobody can foresee (a process of the user could make a
// foreseeable one beforehand, a link to elsewhere): another one every time, gone afterwards, and
// files already there are never touched.
TEST(IsFolderWritable, ProbesWithANewUnforeseeableNameEveryTime) {
  const std::string folder = FreshFolder("rz_probe_names");
  std::ofstream(folder + "\\Test.txt") << "a file of the user's";
  std::vector<std::wstring> names = FilesMadeDuring(folder, [&] {
    EXPECT_TRUE(TUtils::IsFolderWritable(folder));
    EXPECT_TRUE(TUtils::IsFolderWritable(folder));
  });
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  for (const std::wstring& name : names) {
    EXPECT_GE(name.size(), 32u) << "too few random digits";
    EXPECT_EQ(name.find(L"Test"), std::wstring::npos);
  }
  EXPECT_EQ(Entries(folder), std::set<std::string>{"Test.txt"});
  {
    std::ifstream file(folder + "\\Test.txt");
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "a file of the user's");
  }
  fs::remove_all(folder);
}

// A folder nobody may write to: the test's wrapper makes it immutable (chattr +i) and
// passes its Linux path.
TEST(IsFolderWritable, IsFalseForAFolderThatCannotBeWritten) {
  const char* locked = std::getenv("RZ_LOCKED_FOLDER");
  if (!locked) GTEST_SKIP() << "RZ_LOCKED_FOLDER is not set";
  std::string folder = std::string("Z:") + locked;
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  ASSERT_TRUE(IsFolder(folder)) << folder;
  EXPECT_FALSE(TUtils::IsFolderWritable(folder));
  EXPECT_TRUE(Entries(folder).empty());
}

namespace {

// Watches the thread that shows the shell's folder dialog: finds the dialog, notes what
// it holds, and cancels it.
struct TDialogWatch {
  DWORD thread = 0;
  std::wstring title;
  bool dialogFound = false;
  bool titleShown = false;
  int visibleEdits = 0;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = L"";
  GetWindowTextW(window, text, 256);
  return text;
}

BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM result) {
  if (!IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

HWND FindDialogOfThread(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

DWORD WINAPI WatchDialog(void* parameter) {
  auto& watch = *static_cast<TDialogWatch*>(parameter);
  HWND dialog = nullptr;
  for (int i = 0; i < 400 && !dialog; ++i) {
    dialog = FindDialogOfThread(watch.thread);
    if (!dialog) Sleep(50);
  }
  if (!dialog) return 0;
  watch.dialogFound = true;
  // The controls exist once the dialog shows; the wait only covers a slow start.
  for (int i = 0; i < 100 && (!watch.visibleEdits || !watch.titleShown); ++i) {
    watch.visibleEdits = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (ClassOf(child) == L"Edit" && IsWindowVisible(child)) ++watch.visibleEdits;
      if (ClassOf(child) == L"Static" && TextOf(child) == watch.title) watch.titleShown = true;
    }
    if (!watch.visibleEdits || !watch.titleShown) Sleep(50);
  }
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

}  // namespace

// The real dialog of the browse buttons offers an edit box for the folder beside its tree.
TEST(BrowseFolder, TheShellDialogHasAnEditBoxAndIsCancelled) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  TDialogWatch watch;
  watch.thread = GetCurrentThreadId();
  watch.title = L"Select Path ";
  HANDLE watcher = CreateThread(nullptr, 0, WatchDialog, &watch, 0, nullptr);
  ASSERT_NE(watcher, nullptr);
  std::string displayName = "untouched", path = "untouched";
  const bool chosen = ShellBrowseForFolder(nullptr, "Select Path ", displayName, path);
  WaitForSingleObject(watcher, INFINITE);
  CloseHandle(watcher);
  CoUninitialize();

  ASSERT_TRUE(watch.dialogFound);
  EXPECT_TRUE(watch.titleShown) << "the caller's title";
  EXPECT_EQ(watch.visibleEdits, 1);
  EXPECT_FALSE(chosen);
  EXPECT_EQ(displayName, "untouched");
  EXPECT_EQ(path, "untouched");
}
