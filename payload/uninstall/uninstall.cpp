// uninstall.exe: removes Quorvel Palvo Recorder from the folder it sits in: the COM
// registration of accpal.dll, the twelve program files, the program group with its links
// and the desktop and Quick Launch links. The recordings and the settings stay.
//
// Switch: /quiet  no questions and no messages (the answer to the confirmation is yes)
//
// A running program cannot delete its own file. So the uninstaller starts a copy of itself
// from the temporary folder ("/cleanup"), which waits until the uninstaller has ended and
// then deletes uninstall.exe and the emptied program folder. When that copy cannot be
// started, both are left to Windows to remove at the next start.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PayloadCommon.h"
#include "PayloadFileNames.h"
#include "UninstallPlan.h"

namespace {

// Exit codes (see README.md).
enum TExitCode { ecRemoved = 0, ecCancelled = 1, ecRecorderRunning = 2, ecIncomplete = 3 };

// How the cleanup copy waits for the uninstaller to end and for its file to come free.
const DWORD CleanupWaitMilliseconds = 60000;
const int CleanupAttempts = 50;
const DWORD CleanupRetryMilliseconds = 100;

const wchar_t* const ShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

const wchar_t* const ConfirmText =
    L"Do you want to remove Quorvel Palvo Recorder and all of its components?\n\n"
    L"Your recordings and settings are kept.";
const wchar_t* const RunningText =
    L"Quorvel Palvo Recorder is running. Please close it and run the uninstaller again.";
const wchar_t* const RemovedText = L"Quorvel Palvo Recorder was removed from your computer.";
const wchar_t* const IncompleteText =
    L"Some parts of Quorvel Palvo Recorder could not be removed. Please remove them by hand.";

std::wstring ReadShellFolder(HKEY key, const wchar_t* valueName) {
  wchar_t folder[MAX_PATH * 2] = {};
  DWORD size = sizeof folder - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) != ERROR_SUCCESS)
    return std::wstring();
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::wstring();
  return folder;
}

TUninstallFolders CurrentFolders() {
  TUninstallFolders folders;
  folders.program = payload::OwnFolder();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    folders.programs = ReadShellFolder(key, L"Programs");
    folders.desktop = ReadShellFolder(key, L"Desktop");
    folders.appData = ReadShellFolder(key, L"AppData");
    RegCloseKey(key);
  }
  return folders;
}

std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

bool IsGone(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Removes everything in the plan but the uninstaller's own file. Returns false when
// something could not be removed; a folder that still holds files of others stays, and
// that is no failure.
bool Remove(const TUninstallPlan& plan, const std::wstring& ownPath) {
  bool complete = true;
  for (const std::wstring& file : plan.files) {
    if (SamePath(file, ownPath)) continue;
    if (!DeleteFileW(file.c_str()) && !IsGone(GetLastError())) complete = false;
  }
  for (const std::wstring& folder : plan.folders) RemoveDirectoryW(folder.c_str());
  return complete;
}

// Starts a copy of the uninstaller that removes the original and its folder once this
// process has ended. The copy gets an inheritable handle of this process to wait on.
bool StartCleanupCopy(const std::wstring& ownPath, const std::wstring& programFolder) {
  wchar_t tempFolder[MAX_PATH] = {};
  wchar_t tempFile[MAX_PATH] = {};
  if (!GetTempPathW(MAX_PATH, tempFolder) || !GetTempFileNameW(tempFolder, L"unq", 0, tempFile)) return false;
  const std::wstring copy = std::wstring(tempFile) + L".exe";
  const bool copied = CopyFileW(ownPath.c_str(), copy.c_str(), FALSE) != FALSE;
  DeleteFileW(tempFile);
  if (!copied) return false;

  HANDLE self = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0)) {
    DeleteFileW(copy.c_str());
    return false;
  }
  std::wstring commandLine = L"\"" + copy + L"\" /cleanup " +
                             std::to_wstring(reinterpret_cast<std::uintptr_t>(self)) + L" \"" + programFolder + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const bool started = CreateProcessW(copy.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      tempFolder, &startup, &process) != FALSE;
  CloseHandle(self);
  if (!started) {
    DeleteFileW(copy.c_str());
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The uninstaller's own file goes last: by the cleanup copy, or else at the next start.
void RemoveOwnFile(const std::wstring& ownPath, const std::wstring& programFolder) {
  if (StartCleanupCopy(ownPath, programFolder)) return;
  if (MoveFileExW(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    MoveFileExW(programFolder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // removed then only if empty
}

// "/cleanup HANDLE FOLDER": waits for the uninstaller (its process handle, inherited),
// deletes FOLDER\uninstall.exe and FOLDER when it is empty, and has Windows remove this
// copy at the next start.
int RunCleanup() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return ecIncomplete;
  if (count != 4) {
    LocalFree(args);
    return ecIncomplete;
  }
  HANDLE uninstaller = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(_wcstoui64(args[2], nullptr, 10)));
  const std::wstring folder = args[3];
  LocalFree(args);

  WaitForSingleObject(uninstaller, CleanupWaitMilliseconds);
  CloseHandle(uninstaller);
  const std::wstring uninstallerFile = payload::JoinPath(folder, L"uninstall.exe");
  bool deleted = false;
  // The system may hold the file for a moment after its process has ended.
  for (int attempt = 0; attempt < CleanupAttempts && !deleted; ++attempt) {
    deleted = DeleteFileW(uninstallerFile.c_str()) || IsGone(GetLastError());
    if (!deleted) Sleep(CleanupRetryMilliseconds);
  }
  RemoveDirectoryW(folder.c_str());

  std::wstring copy(MAX_PATH, L'\0');
  copy.resize(GetModuleFileNameW(nullptr, &copy[0], MAX_PATH));
  MoveFileExW(copy.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return deleted ? ecRemoved : ecIncomplete;
}

int Finish(bool quiet, int exitCode, const wchar_t* text, UINT icon) {
  if (!quiet) MessageBoxW(nullptr, text, payload::ProductName, MB_OK | icon);
  return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (payload::HasSwitch(L"/cleanup")) return RunCleanup();
  const bool quiet = payload::HasSwitch(L"/quiet");
  if (payload::IsRecorderRunning()) return Finish(quiet, ecRecorderRunning, RunningText, MB_ICONWARNING);
  if (!quiet && MessageBoxW(nullptr, ConfirmText, payload::ProductName, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return ecCancelled;

  const TUninstallFolders folders = CurrentFolders();
  if (folders.program.empty()) return Finish(quiet, ecIncomplete, IncompleteText, MB_ICONERROR);
  // The program folder can only be removed while no process has it as its current folder.
  wchar_t systemFolder[MAX_PATH] = {};
  if (GetSystemDirectoryW(systemFolder, MAX_PATH)) SetCurrentDirectoryW(systemFolder);

  bool complete = true;
  const std::wstring comServer = payload::JoinPath(folders.program, L"accpal.dll");
  if (GetFileAttributesW(comServer.c_str()) != INVALID_FILE_ATTRIBUTES)
    complete = payload::CallLibraryExport(comServer, "DllUnregisterServer") == S_OK;

  std::vector<std::wstring> programFiles(std::begin(PayloadFileNames), std::end(PayloadFileNames));
  const std::wstring ownPath = OwnPath();
  complete = Remove(MakeUninstallPlan(folders, programFiles), ownPath) && complete;
  // When something stayed, so does the uninstaller, to be run again.
  if (!complete) return Finish(quiet, ecIncomplete, IncompleteText, MB_ICONERROR);
  Finish(quiet, ecRemoved, RemovedText, MB_ICONINFORMATION);
  // Only now, so that the cleanup copy does not wait while the message is open.
  RemoveOwnFile(ownPath, folders.program);
  return ecRemoved;
}
