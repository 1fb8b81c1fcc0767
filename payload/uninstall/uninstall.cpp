// uninstall.exe: removes Quorvel Palvo Recorder from the folder it sits in: the COM
// registration of accpal.dll, the program files, the program group with its links, the
// desktop and Quick Launch links and the entry in Windows' list of installed programs. The
// recordings and the settings stay, the current user's and every other user's.
//
// Switches: /quiet, /S, /SILENT, /VERYSILENT  no questions and no messages (the answer to the
//                                             confirmation is yes)
//           /LOG[=file]                        a log, as the setup writes one
//
// It acts only on a real installation: the files that the setup recorded in its own folder
// (uninstall.dat, written by the elevated setup into the folder it protects) and only while
// they are still what the setup wrote; a link of the recorder's names goes only when it leads
// into this folder, the COM class only while it names this folder's library, the list entry
// only while it names this folder. Anywhere else, and for any other user, it removes nothing.
//
// It runs elevated, and the links lie in folders the user owns: each link is opened without
// following a link or junction, checked through its handle to be a file of the folder it
// belongs to, read through that handle and deleted through it.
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
#include <memory>
#include <string>
#include <vector>

#include "FinalPath.h"
#include "FolderTrust.h"
#include "InstallRecord.h"
#include "InstallRecovery.h"
#include "InstallJournal.h"
#include "InstalledFiles.h"
#include "OpenFile.h"
#include "PayloadCommon.h"
#include "ProductFiles.h"
#include "ProgramFolder.h"
#include "SetupLog.h"
#include "SetupLock.h"
#include "Sha256.h"
#include "ShellFolderValue.h"
#include "StepRights.h"
#include "StepRun.h"
#include "StepSystem.h"
#include "Steps.h"
#include "UninstallCommandLine.h"
#include "UninstallPlan.h"
#include "UserAccount.h"
#include "WidePath.h"
#include "WindowsVersion.h"

namespace {

// Exit codes (see README.md).
// Windows Installer's numbers where one fits, which deployment tools know.
enum TExitCode {
  ecRemoved = 0,
  ecCancelled = 1,
  ecRecorderRunning = 2,
  ecIncomplete = 3,
  ecUnknownSwitch = 5,
  ecNotInstallation = 1605,   // ERROR_UNKNOWN_PRODUCT: nothing of ours is installed here
  ecSetupRunning = 1618,      // ERROR_INSTALL_ALREADY_RUNNING
  ecRestartNeeded = 3010,     // ERROR_SUCCESS_REBOOT_REQUIRED: a held file goes at the next start
};
const wchar_t* const ComServerName = L"accpal.dll";
const wchar_t* const WebsiteAddress = RZ_PRODUCT_WEBSITE_W;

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
    L"This uninstaller is not in a folder Quorvel Palvo Recorder was installed into. Nothing was removed.\n\n"
    L"Please use the uninstaller in the program folder, or the link \"Uninstall Quorvel Palvo Recorder\" "
    L"in the program group.";
const wchar_t* const SetupRunningText =
    L"A setup or another uninstaller of Quorvel Palvo Recorder is running. Nothing was removed.\n\n"
    L"Please wait until it has finished, then run the uninstaller again.";
const wchar_t* const EarlierRunText =
    L"An installation of Quorvel Palvo Recorder ended before it finished, and what it changed cannot all be "
    L"undone now: a program still holds one of its files. Nothing was removed. Please restart Windows and run "
    L"the uninstaller again.";
const wchar_t* const EarlierRunUntrustedText =
    L"An installation of Quorvel Palvo Recorder ended before it finished, and the record of what it changed is "
    L"damaged or names what is not part of Quorvel Palvo Recorder. Nothing was changed. Please ask an "
    L"administrator to check the installation.";
const wchar_t* const UnknownSwitchText =
    L"The uninstaller does not know this command line. Nothing was removed.\n\n"
    L"Use: uninstall.exe [/quiet | /S | /SILENT | /VERYSILENT] [/LOG[=file]]";
const wchar_t* const NotRemovedText =
    L"Quorvel Palvo Recorder could not be removed: a part of it could not be changed, and everything was put "
    L"back as it was. Please close the programs that may use it and run the uninstaller again.";
const wchar_t* const RestartNeededText =
    L"Quorvel Palvo Recorder was removed from your computer.\n\n"
    L"A program still uses some of its files: they, and the uninstaller itself, are removed when Windows starts "
    L"the next time.";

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

std::wstring CommonFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? std::wstring(path)
                                                                                         : std::wstring();
}

// Where the installation's links are: the folders of the user at the desktop (read from that
// user's registry, with that user's rights: the account that approved the elevation has its own),
// or for all users the all-users "Programs" and desktop folders (Quick Launch has none).
TUninstallFolders LinkFolders(const std::wstring& programFolder, TInstallScope scope, const TUserAccount& user) {
  TUninstallFolders folders;
  folders.program = programFolder;
  if (scope == isAllUsers) {
    folders.programs = CommonFolder(CSIDL_COMMON_PROGRAMS);
    folders.desktop = CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    return folders;
  }
  const TActingAsUser acting(user);
  const HKEY hive = user.Taken() ? OpenUserHive(user.Sid(), KEY_READ) : nullptr;
  const HKEY key = hive ? hive : HKEY_CURRENT_USER;
  folders.programs = ReadShellFolderValue(key, L"Programs");
  folders.desktop = ReadShellFolderValue(key, L"Desktop");
  folders.appData = ReadShellFolderValue(key, L"AppData");
  if (hive) RegCloseKey(hive);
  return folders;
}

// The steps' system for ending a run a setup left, which may have written this very program:
// a running program's file cannot go, but it can give its name up (to have the file that was
// there put back) and go at the next start of Windows.
class TUninstallerStepSystem : public TWindowsStepSystem {
public:
  explicit TUninstallerStepSystem(const std::wstring& ownPath) : FOwnPath(ownPath) {}
  bool RemoveFile(const std::wstring& path) override {
    if (!SamePath(path, FOwnPath)) return TWindowsStepSystem::RemoveFile(path);
    const std::wstring gone = FOwnPath + L".rzgone";
    if (!MoveFileExW(FOwnPath.c_str(), gone.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    MoveFileExW(gone.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    FOwnFileGone = true;
    return true;
  }
  // What a program holds goes at the next start of Windows: the removal is finished then.
  void RemoveFileLater(const std::wstring& path) override {
    TWindowsStepSystem::RemoveFileLater(path);
    if (FileExists(path)) FRestartNeeded = true;
  }
  // Whether the run's rollback took this program's name.
  bool OwnFileGone() const { return FOwnFileGone; }
  bool RestartNeeded() const { return FRestartNeeded; }

private:
  std::wstring FOwnPath;
  bool FOwnFileGone = false;
  bool FRestartNeeded = false;
};

bool IsGone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// --- files opened without following links, read and deleted through their handles ---

// One file of ours, opened for reading and deleting, shared for reading only: nobody can
// replace or change it while it is open. Links, junctions and mount points are opened
// themselves, never followed.
class TOwnFile {
public:
  explicit TOwnFile(const std::wstring& path)
      : FHandle(CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)),
        FError(FHandle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS),
        FPath(path) {}
  ~TOwnFile() { Close(); }
  TOwnFile(const TOwnFile&) = delete;
  TOwnFile& operator=(const TOwnFile&) = delete;

  bool Open() const { return FHandle != INVALID_HANDLE_VALUE; }
  bool Gone() const { return !Open() && IsGone(FError); }
  // Not opened because another program holds it without sharing it.
  bool Held() const { return !Open() && (FError == ERROR_SHARING_VIOLATION || FError == ERROR_LOCK_VIOLATION); }
  HANDLE Handle() const { return FHandle; }
  void Close() {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
  }

  // A plain file: no link of any kind, no second name of another file.
  bool Plain() const {
    BY_HANDLE_FILE_INFORMATION information{};
    return Open() && GetFileInformationByHandle(FHandle, &information) &&
           !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
           information.nNumberOfLinks == 1;
  }

  std::string Content(DWORD limit) const {
    std::string bytes;
    LARGE_INTEGER start{};
    if (!Open() || !SetFilePointerEx(FHandle, start, nullptr, FILE_BEGIN)) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (bytes.size() < limit && ReadFile(FHandle, buffer, sizeof buffer, &read, nullptr) && read > 0)
      bytes.append(buffer, read);
    return bytes;
  }

  // Where the handle leads in the end, "\\?\" and all; empty where the system cannot say
  // (Windows XP, which knows no elevation to guard against).
  std::wstring FinalPath() const { return FinalPathOf(FHandle); }

  // Deletes the file it is open on; the file goes when the handle closes (on Windows XP, by its
  // path: MarkOpenFileForDeletion).
  bool Delete() { return MarkOpenFileForDeletion(FHandle, FPath, SetFileInformationFunction()); }

private:
  HANDLE FHandle;
  DWORD FError;
  std::wstring FPath;
};

// Where a folder leads in the end (links and junctions on its way followed); empty when it
// cannot be opened or the system cannot say. `plain` tells whether the folder itself is no link.
std::wstring FinalFolderPath(const std::wstring& folder, bool& plain) {
  plain = false;
  HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE |
                              FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information{};
  plain = GetFileInformationByHandle(handle, &information) &&
          !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
  const std::wstring path = FinalPathOf(handle);
  CloseHandle(handle);
  return path;
}

std::wstring ParentOf(const std::wstring& path) {
  const std::wstring::size_type slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// --- the record of the installation ---

// Whether the open file is still what the setup recorded.
bool IsAsRecorded(const TOwnFile& file, const std::string& sha256) {
  return file.Plain() && FileSha256Hex(file.Handle()) == sha256;
}

// --- the links ---

// A planned link, opened: what it leads to, read through its handle, and the handle to delete it by.
struct TOpenLink {
  std::unique_ptr<TOwnFile> file;
  TLinkOnDisk onDisk;
};

// What the link leads to, read from the bytes of the open file by the shell's link object.
std::wstring LinkTarget(const TOwnFile& file) {
  const std::string bytes = file.Content(1 << 20);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  if (!memory) return {};
  if (void* data = GlobalLock(memory)) {
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    GlobalUnlock(memory);
  }
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return {};
  }
  std::wstring target;
  IShellLinkW* link = nullptr;
  IPersistStream* persist = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(stream))) {
    wchar_t path[MAX_PATH * 2] = {};
    if (link->GetPath(path, MAX_PATH * 2, nullptr, SLGP_RAWPATH) == S_OK) target = path;
  }
  if (persist) persist->Release();
  if (link) link->Release();
  stream->Release();
  return target;
}

// Opens each planned link. One that is itself a link or junction, is reached through one
// (its final path lies elsewhere than in the folder it belongs to), or lies in a program
// group that is a link, counts as not there.
std::vector<TOpenLink> OpenLinks(const TUninstallPlan& plan, const std::wstring& programGroup) {
  std::vector<TOpenLink> links;
  bool groupPlain = false;
  const std::wstring groupFinal = FinalFolderPath(programGroup, groupPlain);
  for (const TPlannedLink& planned : plan.links) {
    TOpenLink link;
    link.file.reset(new TOwnFile(planned.path));
    const std::wstring folder = ParentOf(planned.path);
    bool folderPlain = false;
    const std::wstring folderFinal = folder == programGroup ? groupFinal : FinalFolderPath(folder, folderPlain);
    const std::wstring linkFinal = link.file->FinalPath();
    const bool inItsFolder =
        (folder != programGroup || groupPlain) && (linkFinal.empty() || SamePath(ParentOf(linkFinal), folderFinal));
    link.onDisk.exists = link.file->Plain() && inItsFolder;
    if (link.onDisk.exists) {
      const std::wstring target = LinkTarget(*link.file);
      link.onDisk.target = planned.website ? target : LongPathOf(target);
    } else if (!link.file->Gone()) {
      link.file->Close();  // not ours to touch
    }
    links.push_back(std::move(link));
  }
  return links;
}

// The links that lead into the program folder, to be removed (read through their handles,
// closed again when this returns).
std::vector<std::wstring> LinksToTakeAway(const TUninstallPlan& plan, const std::wstring& programFolder,
                                          const std::wstring& programGroup) {
  std::vector<TOpenLink> links = OpenLinks(plan, programGroup);
  std::vector<TLinkOnDisk> onDisk;
  for (const TOpenLink& link : links) onDisk.push_back(link.onDisk);
  return LinksToRemove(plan, onDisk, programFolder, WebsiteAddress);
}

// --- the program files ---

// The recorded program files to be removed: those still as recorded (a file that another program
// has replaced since is not ours) but the uninstaller's own. A file another program holds goes at
// the next start of Windows (`held`), as Windows Installer leaves it: the product is removed all
// the same. False when a file can be neither removed nor left to the next start.
bool PlanFiles(const std::vector<TRecordedFile>& files, const std::wstring& programFolder, const std::wstring& ownPath,
               std::vector<std::wstring>& remove, std::vector<std::wstring>& held) {
  for (const TRecordedFile& recorded : files) {
    const std::wstring path = payload::JoinPath(programFolder, recorded.name);
    if (SamePath(path, ownPath)) continue;
    const TOwnFile file(path);
    if (file.Gone()) continue;
    if (file.Held()) {
      held.push_back(path);
    } else if (!file.Open()) {
      LogLine(L"Cannot be removed: " + path);
      return false;
    } else if (IsAsRecorded(file, recorded.sha256)) {
      remove.push_back(path);
    } else {
      LogLine(L"No longer as installed, kept: " + path);
    }
  }
  return true;
}

// Unregisters this folder's COM library, run only while it is still what the setup recorded
// and held so that it stays so. False when its class may still be registered: the library
// must then stay, or the class would name a missing file that nothing could unregister.
bool UnregisterComServer(const std::vector<TRecordedFile>& files, const std::wstring& programFolder) {
  HRESULT result = E_FAIL;
  switch (CallRecordedLibrary(programFolder, files, ComServerName, "DllUnregisterServer", payload::CallLibraryExport,
                              result)) {
    case lcNotRecorded:
    case lcMissing:
      return true;
    case lcNotAsRecorded:
      return false;  // another library: not ours to run or remove
    case lcCalled:
      break;
  }
  return result == S_OK;
}

// The machine's defaults of an installation for all users go while they name this folder;
// every user's own settings stay.
void RemoveMachineDefaults(const std::wstring& programFolder) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, MachineDefaultsKeyW, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  const bool ours = SamePath(LongPathOf(ReadText(key, L"apppath")), programFolder);
  RegCloseKey(key);
  if (ours) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, MachineDefaultsKeyW);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, MachineDefaultsKeyW);
  }
}

// The entry in Windows' list of installed programs goes while it names this folder: after
// another installation into another folder it is that one's.
void RemoveUninstallEntry(const std::wstring& programFolder) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallEntryKeyW, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  const bool ours = SamePath(LongPathOf(ReadText(key, L"InstallLocation")), programFolder);
  RegCloseKey(key);
  if (ours) RegDeleteKeyW(HKEY_LOCAL_MACHINE, UninstallEntryKeyW);
}

// The uninstaller's own file, and then its folder if empty, go at the next start of
// Windows. This needs administrator rights, which the uninstaller asks for.
bool ScheduleOwnRemoval(const std::wstring& ownPath, const std::wstring& programFolder) {
  if (!MoveFileExW(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
  MoveFileExW(programFolder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // removed then only if empty
  return true;
}

// Runs the removal's steps as one transaction in the held program folder; true when every step is
// done and committed. Otherwise everything is put back, or what cannot be yet stays in the
// journal for the next run.
bool RunRemoval(TStepSystem& system, TStepRightsControl& rights, const TProgramFolder& folder, TStepList& steps) {
  TInstallJournal journal;
  if (!folder.StillWhereItSays() || !journal.Begin(folder.Path())) {
    LogLine("The journal of the removal cannot be written: nothing was removed");
    return false;
  }
  TStepRun run(system, journal, rights);
  if (run.DoAll(steps) && run.Complete(steps)) {
    journal.End();
    return true;
  }
  if (run.UndoAll(steps)) {
    journal.End();
    LogLine("The removal failed: everything it changed is as it was");
  } else {
    LogLine("The removal failed: not everything could be put back yet, the next run ends it");
  }
  return false;
}

int Finish(bool quiet, int exitCode, const wchar_t* text, UINT icon) {
  LogLine("Exit code: " + std::to_string(exitCode));
  if (!quiet) MessageBoxW(nullptr, text, ProductNameW, MB_OK | icon);
  return exitCode;
}

// The log of /LOG, with the setup's protections: in the temporary folder a file of its own; a
// file the caller names with the rights of the user at the desktop.
void OpenLog(const TUninstallOptions& options, const TUserAccount& user) {
  if (!options.log) return;
  if (options.logFile.empty()) {
    OpenDefaultSetupLog();
    return;
  }
  const TActingAsUser acting(user);
  OpenSetupLog(options.logFile);
}


// The whole run for the options of its command line; the exit code.
int Uninstall(const TUninstallOptions& options, const TUserAccount& user) {
  const bool quiet = options.quiet;
  // One at a time with the setup: the journal of a setup that runs is its own.
  const TSetupLock lock;
  if (lock.State() != lkHeld) return Finish(quiet, ecSetupRunning, SetupRunningText, MB_ICONWARNING);

  const std::wstring ownPath = LongPathOf(payload::OwnPath());
  const std::wstring programFolder = LongPathOf(payload::OwnFolder());
  const TWindowsVersion windows = ReadWindowsVersion();
  LogLine(L"Windows version: " + windows.Text());
  const TInstallingAccount account = InstallingAccount(!windows.VistaOrLater());

  // An installation that ended before it finished is ended before anything else (undone, or
  // its commit completed); while it cannot be, nothing is removed: its journal stays whole. It
  // may have written this very program: then the run is undone all the same.
  TUninstallerStepSystem system(ownPath);
  TDesktopStepRights rights(&user);
  const TRecoveryOutcome recovered = EndInterruptedInstallation(system, rights, account);
  switch (recovered) {
    case roNothingLeft:
    case roUndone:
    case roCompleted:
      break;
    case roNotYet:
      return Finish(quiet, ecIncomplete, EarlierRunText, MB_ICONERROR);
    case roUntrusted:
      return Finish(quiet, ecIncomplete, EarlierRunUntrustedText, MB_ICONERROR);
  }

  // The program folder, judged with every folder above it and held to the end: only one that
  // administrators alone can change is worked in.
  TProgramFolder heldFolder;
  std::vector<TRecordedFile> record;
  TInstallScope scope = isUser;
  if (heldFolder.Take(programFolder, account) != fvTrusted || !ReadInstallRecord(programFolder, record, scope)) {
    // A run that made this program and was undone leaves nothing to remove but the program.
    if (system.OwnFileGone()) {
      heldFolder.Release();
      MoveFileExW(programFolder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // removed then only if empty
      return Finish(quiet, ecRemoved, RemovedText, MB_ICONINFORMATION);
    }
    // A removal that ended while it committed was completed just now (its record went with it):
    // what is left of it is this program, its folder and an empty program group.
    if (recovered == roCompleted && heldFolder.Held()) {
      LogLine("A removal that ended while it completed was completed");
      heldFolder.Release();
      const TUninstallFolders folders = LinkFolders(programFolder, isUser, user);
      if (!folders.programs.empty()) {
        const TActingAsUser acting(user);
        RemoveDirectoryW(payload::JoinPath(folders.programs, ProgramGroupNameW).c_str());  // only if empty
      }
      if (!ScheduleOwnRemoval(ownPath, programFolder)) return Finish(quiet, ecIncomplete, IncompleteText, MB_ICONERROR);
      return Finish(quiet, ecRemoved, RemovedText, MB_ICONINFORMATION);
    }
    return Finish(quiet, ecNotInstallation, NotInstallationText, MB_ICONWARNING);
  }
  if (payload::IsRecorderRunning()) return Finish(quiet, ecRecorderRunning, RunningText, MB_ICONWARNING);
  if (!quiet && MessageBoxW(nullptr, ConfirmText, ProductNameW, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return ecCancelled;

  // The program folder can only be removed while no process has it as its current folder.
  wchar_t systemFolder[MAX_PATH] = {};
  if (GetSystemDirectoryW(systemFolder, MAX_PATH)) SetCurrentDirectoryW(systemFolder);
  // The shell's link object reads the links.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

  std::vector<std::wstring> programFileNames(std::begin(ProductFileNames), std::end(ProductFileNames));
  const std::vector<TRecordedFile> files = RecordedProgramFiles(record, programFileNames);

  // The user's links with the user's rights: in folders the user controls, as the setup made them;
  // without the user at the desktop with the administrator's, through handles that follow no link.
  const TUserAccount machine;
  const TUserAccount& linkUser = scope == isUser ? user : machine;
  const TStepRights linkRights = scope == isUser && user.Taken() ? srUser : srMachine;
  const TUninstallFolders folders = LinkFolders(programFolder, scope, linkUser);
  const TUninstallPlan plan = MakeUninstallPlan(folders, {});
  const std::wstring programGroup =
      folders.programs.empty() ? std::wstring() : payload::JoinPath(folders.programs, ProgramGroupNameW);
  std::vector<std::wstring> links;
  {
    const TActingAsUser acting(linkUser);
    links = LinksToTakeAway(plan, programFolder, programGroup);
  }
  std::vector<std::wstring> removed, held;
  const bool planned = PlanFiles(files, programFolder, ownPath, removed, held);

  // The removal as one transaction, through the installation's own steps and journal: each
  // file and link moved aside, each key kept as it was, before it changes; a failure puts
  // everything back (the product still works and its entry still shows); a run killed midway
  // is ended by the next run of the uninstaller or the setup. What was moved aside goes last.
  TStepList steps;
  steps.push_back(MakeKeyStep(TKeyPlace(), {ComClassKeyW, ComProgIdKeyW},
                              [&files, &programFolder] { return UnregisterComServer(files, programFolder); }));
  const auto takeAway = [](const std::wstring& path) {
    LogLine(L"Removed: " + path);
    return true;
  };
  for (const std::wstring& link : links) steps.push_back(MakeLinkStep(link, linkRights, takeAway));
  for (const std::wstring& file : removed) steps.push_back(MakeFileStep(file, takeAway));
  steps.push_back(MakeFileStep(payload::JoinPath(programFolder, InstallRecordNameW), takeAway));
  steps.push_back(MakeKeyStep(TKeyPlace(), {UninstallEntryKeyW}, [&programFolder] {
    RemoveUninstallEntry(programFolder);
    return true;
  }));
  if (scope == isAllUsers)
    steps.push_back(MakeKeyStep(TKeyPlace(), {MachineDefaultsKeyW}, [&programFolder] {
      RemoveMachineDefaults(programFolder);
      return true;
    }));
  const bool removedAll = planned && RunRemoval(system, rights, heldFolder, steps);
  if (com) CoUninitialize();
  if (!removedAll) return Finish(quiet, ecIncomplete, NotRemovedText, MB_ICONERROR);

  bool later = system.RestartNeeded();
  for (const std::wstring& path : held)
    if (MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
      LogLine(L"Held by another program, removed at the next start of Windows: " + path);
      later = true;
    }
  if (!programGroup.empty()) {
    const TActingAsUser acting(linkUser);
    RemoveDirectoryW(programGroup.c_str());  // only if empty
  }
  // The uninstaller itself, and the folder once empty, at the next start of Windows.
  heldFolder.Release();
  if (!ScheduleOwnRemoval(ownPath, programFolder)) return Finish(quiet, ecIncomplete, IncompleteText, MB_ICONERROR);
  if (later) return Finish(quiet, ecRestartNeeded, RestartNeededText, MB_ICONINFORMATION);
  return Finish(quiet, ecRemoved, RemovedText, MB_ICONINFORMATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  payload::RestrictLibrarySearchToSystemFolder();
  TUninstallOptions options;
  if (!ParseUninstallArguments(payload::CommandLineArguments(), options)) {
    // Nothing is touched, not even a log: the switches are not understood.
    bool quiet = false;
    for (const wchar_t* name : {L"/quiet", L"/S", L"/SILENT", L"/VERYSILENT"}) quiet = quiet || payload::HasSwitch(name);
    return Finish(quiet, ecUnknownSwitch, UnknownSwitchText, MB_ICONERROR);
  }
  // What the user's part needs is loaded before the thread acts as the user (the named log first).
  LoadLibrariesOfTheUsersPart();
  TUserAccount user;
  if (!user.TakeDesktopUser() && user.Kind() != iuLeftOut) user.TakeProcessUser();
  OpenLog(options, user);
  LogLine(std::wstring(L"Command line: ") + GetCommandLineW());
  const int exitCode = Uninstall(options, user);
  CloseSetupLog();
  return exitCode;
}
