// uninstall.exe: removes Quorvel Palvo Recorder from the folder it sits in: the COM
// registration of accpal.dll, the twelve program files, the program group with its links
// and the desktop and Quick Launch links. The recordings and the settings stay.
//
// Switch: /quiet  no questions and no messages (the answer to the confirmation is yes)
//
// It acts only on a real installation: its own folder must be the program folder that the
// settings name ("apppath"), and a link of the recorder's names goes only when it leads
// into that folder. Anywhere else it removes nothing.
//
// A running program cannot delete its own file. uninstall.exe and the emptied program
// folder are left to Windows to remove at the next start: nothing of ours runs from a
// folder the user can write to (such as the temporary folder), where another process
// could swap the program or plant a library beside it before it runs with administrator
// rights.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PayloadCommon.h"
#include "PayloadFileNames.h"
#include "ShellFolderValue.h"
#include "UninstallPlan.h"

namespace {

// Exit codes (see README.md).
enum TExitCode {
  ecRemoved = 0,
  ecCancelled = 1,
  ecRecorderRunning = 2,
  ecIncomplete = 3,
  ecNotInstallation = 4,
  ecUnknownSwitch = 5,
};

const wchar_t* const AppPathValue = L"apppath";
const wchar_t* const KnownSwitches[] = {L"/quiet"};

const wchar_t* const ConfirmText =
    L"Do you want to remove Quorvel Palvo Recorder and all of its components?\n\n"
    L"Your recordings and settings are kept.";
const wchar_t* const RunningText =
    L"Quorvel Palvo Recorder is running. Please close it and run the uninstaller again.";
const wchar_t* const RemovedText =
    L"Quorvel Palvo Recorder was removed from your computer.\n\n"
    L"The uninstaller itself is removed when Windows starts the next time.";
const wchar_t* const IncompleteText =
    L"Some parts of Quorvel Palvo Recorder could not be removed. Please remove them by hand.";
const wchar_t* const NotInstallationText =
    L"This uninstaller is not in the folder Quorvel Palvo Recorder is installed in. Nothing was removed.\n\n"
    L"Please use the uninstaller in the program folder, or the link \"Uninstall Quorvel Palvo Recorder\" "
    L"in the program group.";
const wchar_t* const UnknownSwitchText =
    L"The uninstaller does not know this command line. Nothing was removed.\n\n"
    L"Use: uninstall.exe [/quiet]";

// A text value of an open key; empty when missing or of another type.
std::wstring ReadText(HKEY key, const wchar_t* valueName) {
  wchar_t text[MAX_PATH * 2] = {};
  DWORD size = sizeof text - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
    return std::wstring();
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::wstring();
  return text;
}

TUninstallFolders ShellFolders(const std::wstring& programFolder) {
  TUninstallFolders folders;
  folders.program = programFolder;
  folders.programs = ReadShellFolderValue(L"Programs");
  folders.desktop = ReadShellFolderValue(L"Desktop");
  folders.appData = ReadShellFolderValue(L"AppData");
  return folders;
}

// The program folder the setup wrote into the settings; empty when there is none.
std::wstring InstalledProgramFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPathW, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::wstring();
  std::wstring folder = ReadText(key, AppPathValue);
  RegCloseKey(key);
  return folder;
}

// The path with its short (8.3) names written out long. A path whose last part is not
// there (a link to a file already removed) gets its folder's long form.
std::wstring LongForm(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring result(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetLongPathNameW(path.c_str(), &result[0], static_cast<DWORD>(result.size()));
    if (length == 0) break;
    if (length < result.size()) {
      result.resize(length);
      return result;
    }
    result.resize(length);
  }
  const std::wstring::size_type slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash + 1 >= path.size()) return path;
  return payload::JoinPath(LongForm(path.substr(0, slash)), path.substr(slash + 1));
}


bool IsGone(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What each planned link leads to, read with the shell's link object.
std::vector<TLinkOnDisk> ReadLinks(const std::vector<TPlannedLink>& links) {
  std::vector<TLinkOnDisk> found(links.size());
  IShellLinkW* shellLink = nullptr;
  IPersistFile* file = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shellLink))) ||
      FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    file = nullptr;
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    found[i].exists = GetFileAttributesW(links[i].path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!found[i].exists || !file || FAILED(file->Load(links[i].path.c_str(), STGM_READ))) continue;
    wchar_t target[MAX_PATH] = {};
    if (shellLink->GetPath(target, MAX_PATH, nullptr, 0) == S_OK) found[i].target = LongForm(target);
  }
  if (file) file->Release();
  if (shellLink) shellLink->Release();
  return found;
}

// Removes the links that lead into the program folder and the program files but the
// uninstaller's own. Returns false when something of ours could not be removed; a folder
// that still holds files of others stays, and that is no failure.
bool Remove(const TUninstallPlan& plan, const std::wstring& programFolder, const std::wstring& ownPath) {
  bool complete = true;
  std::vector<std::wstring> files = LinksToRemove(plan, ReadLinks(plan.links), programFolder);
  files.insert(files.end(), plan.files.begin(), plan.files.end());
  for (const std::wstring& file : files) {
    if (SamePath(file, ownPath)) continue;
    if (!DeleteFileW(file.c_str()) && !IsGone(GetLastError())) complete = false;
  }
  for (const std::wstring& folder : plan.folders) RemoveDirectoryW(folder.c_str());
  return complete;
}

// The uninstaller's own file, and then its folder if empty, go at the next start of
// Windows. This needs administrator rights, which the uninstaller asks for.
bool ScheduleOwnRemoval(const std::wstring& ownPath, const std::wstring& programFolder) {
  if (!MoveFileExW(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
  MoveFileExW(programFolder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // removed then only if empty
  return true;
}

int Finish(bool quiet, int exitCode, const wchar_t* text, UINT icon) {
  if (!quiet) MessageBoxW(nullptr, text, ProductNameW, MB_OK | icon);
  return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  payload::RestrictLibrarySearchToSystemFolder();
  const bool quiet = payload::HasSwitch(L"/quiet");
  if (!payload::OnlyKnownSwitches(KnownSwitches, sizeof KnownSwitches / sizeof KnownSwitches[0]))
    return Finish(quiet, ecUnknownSwitch, UnknownSwitchText, MB_ICONERROR);

  const std::wstring ownPath = LongForm(payload::OwnPath());
  const std::wstring programFolder = LongForm(payload::OwnFolder());
  if (!IsInstalledProgramFolder(programFolder, LongForm(InstalledProgramFolder())))
    return Finish(quiet, ecNotInstallation, NotInstallationText, MB_ICONWARNING);
  if (payload::IsRecorderRunning()) return Finish(quiet, ecRecorderRunning, RunningText, MB_ICONWARNING);
  if (!quiet && MessageBoxW(nullptr, ConfirmText, ProductNameW, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return ecCancelled;

  // The program folder can only be removed while no process has it as its current folder.
  wchar_t systemFolder[MAX_PATH] = {};
  if (GetSystemDirectoryW(systemFolder, MAX_PATH)) SetCurrentDirectoryW(systemFolder);
  // The shell's link object reads the links.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

  bool complete = true;
  std::vector<std::wstring> programFiles(std::begin(PayloadFileNames), std::end(PayloadFileNames));
  const std::wstring comServer = payload::JoinPath(programFolder, L"accpal.dll");
  if (GetFileAttributesW(comServer.c_str()) != INVALID_FILE_ATTRIBUTES &&
      payload::CallLibraryExport(comServer, "DllUnregisterServer") != S_OK) {
    // A library whose class stays registered stays too: the class would name a missing file,
    // and only the library can unregister it later.
    complete = false;
    programFiles.erase(std::remove(programFiles.begin(), programFiles.end(), std::wstring(L"accpal.dll")),
                       programFiles.end());
  }

  complete = Remove(MakeUninstallPlan(ShellFolders(programFolder), programFiles), programFolder, ownPath) && complete;
  if (com) CoUninitialize();
  // When something stayed, so does the uninstaller, to be run again.
  if (!complete || !ScheduleOwnRemoval(ownPath, programFolder))
    return Finish(quiet, ecIncomplete, IncompleteText, MB_ICONERROR);
  // Gone from Windows' list of installed programs too.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, UninstallEntryKeyW);
  return Finish(quiet, ecRemoved, RemovedText, MB_ICONINFORMATION);
}
