// Start-up: the command line, the log, one setup at a time, the language, the settings, then
// the wizard and its message loop (also for /SILENT's progress page), or the installation
// without a window (/S).
#include "SetupRun.h"

#include "CommandLine.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "FolderTrust.h"
#include "FormatWide.h"
#include "GlobalConfig.h"
#include "InstallRecovery.h"
#include "InstallScope.h"
#include "MemorySettingsKey.h"
#include "LibrarySearch.h"
#include "MainForm.h"
#include "OwnTexts.h"
#include "Payload.h"
#include "PayloadTable.h"
#include "ProductNames.h"
#include "SetupLock.h"
#include "SetupLog.h"
#include "StepRights.h"
#include "StepSystem.h"
#include "TUtils.h"
#include "UnattendedSetup.h"
#include "UserAccount.h"
#include "UninstallEntry.h"
#include "Versions.h"
#include "WindowsVersion.h"
#include "WizardDialogs.h"
#include "langText.h"

#include <objbase.h>

#include <memory>
#include <vector>

namespace {

std::wstring OwnTextNow(TOwnText id) { return OwnText(id, LanguageManager->CurrentCode()); }

void ShowError(const std::wstring& text) { MessageBoxW(nullptr, text.c_str(), ProductNameW, MB_OK | MB_ICONERROR); }

// The wizard of the setup that already runs, to the front (if it shows, in this session);
// *found tells whether there was one.
BOOL CALLBACK BringSetupWindowToFront(HWND window, LPARAM found) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (lstrcmpW(className, FormWindowClassName) != 0 || !IsWindowVisible(window)) return TRUE;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// An installation that ended before it finished (killed, crashed, the power lost) is ended
// before anything else: undone, or its commit completed. Its journal stays, and nothing else may
// be changed, while it cannot be ended yet or cannot be trusted.
TRecoveryOutcome EndLeftInstallation(const TUserAccount& user, const TWindowsVersion& windows) {
  TWindowsStepSystem system;
  TDesktopStepRights rights(&user);
  const TRecoveryOutcome outcome =
      EndInterruptedInstallation(system, rights, InstallingAccount(!windows.VistaOrLater()));
  switch (outcome) {
    case roNothingLeft: break;
    case roUndone: LogLine("An installation that ended before it finished was undone"); break;
    case roCompleted: LogLine("An installation that ended while it completed was completed"); break;
    case roNotYet:
      LogLine("An installation that ended before it finished could not be undone in full: nothing was installed");
      break;
    case roUntrusted:
      LogLine("The journal an installation left cannot be trusted: nothing was changed, nothing was installed");
      break;
  }
  return outcome;
}

// The settings of an installation for all users: held in memory, seeded with the values of the
// machine's defaults when an earlier installation left them (`seeded`). Without seeds: the
// first-run values, for a run that stores no settings.
std::unique_ptr<TGlobalConfig> SettingsInMemory(bool seeded) {
  auto state = std::make_shared<TMemoryKeyState>();
  HKEY defaults = nullptr;
  if (seeded && RegOpenKeyExW(HKEY_LOCAL_MACHINE, MachineDefaultsKeyW, 0, KEY_READ, &defaults) == ERROR_SUCCESS) {
    state->exists = true;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      BYTE data[2048];
      DWORD nameLength = 256, type = 0, size = sizeof data;
      if (RegEnumValueW(defaults, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      state->values[std::wstring(name, nameLength)] = {type, std::vector<std::uint8_t>(data, data + size)};
    }
    RegCloseKey(defaults);
  }
  return TGlobalConfig::ForAllUsers(std::make_unique<TMemorySettingsKey>(state));
}

// Each line of a text as a line of the log.
void LogLines(const std::wstring& text) {
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    LogLine(text.substr(start, end - start));
    start = end + 1;
  }
}

// This program's path in each form a launcher may give it: as the loader has it, long and short.
std::vector<std::wstring> OwnPathForms() {
  std::vector<std::wstring> forms;
  const std::wstring path = OwnProgramPath();
  if (path.empty()) return forms;
  forms.push_back(path);
  using TPathConversion = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);
  for (TPathConversion convert : {TPathConversion(GetLongPathNameW), TPathConversion(GetShortPathNameW)}) {
    std::wstring other(convert(path.c_str(), nullptr, 0), L'\0');
    const DWORD length = other.empty() ? 0 : convert(path.c_str(), &other[0], static_cast<DWORD>(other.size()));
    if (length > 0 && length < other.size()) forms.push_back(other.substr(0, length));
  }
  return forms;
}

// The wizard, or with /SILENT its progress page alone, until the window closes.
int RunWizard(const TSetupOptions& options, const TWindowsVersion& windows, const TUserAccount& user,
              TInstallScope scope) {
  TSystemDialogs dialogs;
  TFormMain form(dialogs, windows, user, scope);
  form.QuitOnDestroy = true;
  bool created = false;
  try {
    created = options.mode == rmWizard ? form.CreateShowingWelcome() : form.Create();
  } catch (...) {
  }
  if (!created) {
    LogLine("The setup window could not be created");
    if (options.mode == rmWizard) ShowError(OwnTextNow(TOwnText::WindowNotCreated));
    return ecFailedToStart;
  }
  LogLine("Language: " + LanguageManager->CurrentCode());
  form.PresetOptions(options.programFolder, options.desktopLink, options.quickLaunchLink);
  if (options.mode != rmWizard) {
    int exitCode = ecInstalled;
    bool started = false;
    form.RunHandler([&] { started = form.InstallUnattended(exitCode); });
    if (!started) return exitCode == ecInstalled ? ecInstallFailed : exitCode;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.HandleDialogKey(message) || IsDialogMessageW(form.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return form.ExitCode();
}


// For whom the installation is (the user at the desktop, or all users: /ALLUSERS, LocalSystem,
// or as the installation already there), and why.
struct TRunFor {
  TInstallScope scope = isUser;
  std::string why;
};

TRunFor ChooseRunFor(const TSetupOptions& options) {
  TScopeFacts facts;
  facts.allUsersSwitch = options.allUsers;
  facts.localSystem = TUserAccount::ProcessIsLocalSystem();
  facts.installed = InstalledScope(facts.installedScope);
  TRunFor runFor;
  runFor.scope = ChooseInstallScope(facts, runFor.why);
  return runFor;
}

// The log of /LOG. A file the caller names is opened with the rights of the user whose part the
// installation is, so that the setup never writes a file that user could not write (a name in
// the all-users Startup folder would otherwise run text of the caller's at every logon); for all
// users, or without a user, with the process's. The default log in the temporary folder is the
// setup's own, made new where nobody else can reach it.
void OpenLog(const TSetupOptions& options, const TUserAccount& user) {
  if (!options.log) return;
  if (options.logFile.empty()) {
    OpenDefaultSetupLog();
    return;
  }
  const TActingAsUser acting(user);
  if (OpenSetupLog(options.logFile))
    LogLine(acting.Acting() ? L"The log is written with the rights of the user " + user.Sid()
                            : std::wstring(L"The log is written with the setup's rights"));
}

// Everything between the log's opening and its closing: the checks in their order, each of
// which may end the run before anything is written, then one of the two drivers.
int RunChecked(const TCommandLine& parsed, const TWindowsVersion& windows, const TPayloadHash* payloadHashes,
               std::size_t payloadHashCount, const TRunFor& runFor, TUserAccount& user) {
  const TSetupOptions& options = parsed.options;
  const bool wizard = options.mode == rmWizard;
  if (!parsed.valid) {
    LogLine(L"The command line is not valid: " + parsed.error);
    if (wizard) ShowError(OwnTextNow(TOwnText::BadCommandLine) + parsed.error + L"\n\n" + OwnTextNow(TOwnText::Switches));
    return ecBadCommandLine;
  }
  if (options.help) {
    // A silent run never shows a box: the list goes to the log. Help installs nothing, so
    // its exit code is never the one of an installation.
    LogLines(OwnTextNow(TOwnText::Switches));
    if (wizard) MessageBoxW(nullptr, OwnTextNow(TOwnText::Switches).c_str(), ProductNameW, MB_OK | MB_ICONINFORMATION);
    return ecBadCommandLine;
  }
  // Each payload file's bytes are checked against the build's record as they are written; what
  // can be seen without reading them (a resource missing, or of another size) is seen here.
  UseRecordedPayload(payloadHashes, payloadHashCount);
  if (payloadHashCount != PayloadFileCount || !PayloadIsComplete()) {
    // Before anything is written: a setup changed since it was built installs nothing.
    LogLine("The setup is damaged: nothing was installed");
    if (wizard) ShowError(OwnTextNow(TOwnText::DamagedSetup));
    return ecInstallFailed;
  }
  if (!windows.VistaOrLater() && !ProcessIsAdministrator()) {
    // Before Windows 6 nothing asks for the rights the manifest requests: say what is missing
    // before the lock, which only administrators may hold, could be taken for someone else's.
    LogLine("The setup needs administrator rights: nothing was installed");
    if (wizard) ShowError(FormatWide(OwnTextNow(TOwnText::AdministratorRightsNeeded), {ProductNameW}));
    return ecInstallFailed;
  }
  const TSetupLock lock;
  if (lock.State() == lkUnavailable) {
    // Someone else holds the lock's name: no setup can tell whether another runs.
    LogLine("The setup cannot make sure that no other setup runs: its lock is held by someone who is no administrator");
    if (wizard) ShowError(OwnTextNow(TOwnText::LockUnavailable));
    return ecInstallFailed;
  }
  if (lock.State() == lkAnotherSetup) {
    LogLine("Another setup is running");
    bool broughtForward = false;
    EnumWindows(BringSetupWindowToFront, reinterpret_cast<LPARAM>(&broughtForward));
    // The other one may be silent, or show in another session: then say so.
    if (!broughtForward && wizard)
      MessageBoxW(nullptr, FormatWide(OwnTextNow(TOwnText::AnotherSetupRunning), {ProductNameW}).c_str(),
                  ProductNameW, MB_OK | MB_ICONINFORMATION);
    return ecAnotherSetupRunning;
  }
  const TInstallScope scope = runFor.scope;
  LogLine("The installation is " + runFor.why);
  // The user whose part the installation is, with that user's rights.
  if (scope == isUser) {
    if (user.Kind() == iuLeftOut) {
      LogLine("No shell at the desktop, and no rights of the user's but the administrator's: the user's part (the "
              "program group, the links, the record folders, the settings) is left out");
    } else if (!user.Taken()) {
      LogLine("The user's account cannot be had: nothing was installed");
      return ecInstallFailed;
    } else {
      LogLine(L"The user's part for: " + user.Sid() +
              (user.Kind() == iuUnelevatedTwin ? L" (no shell: the setup's account without elevation)" : L""));
    }
  }
  switch (EndLeftInstallation(user, windows)) {
    case roNothingLeft:
    case roUndone:
    case roCompleted:
      break;
    case roNotYet:
      if (wizard) ShowError(FormatWide(OwnTextNow(TOwnText::EarlierRunNotUndone), {ProductNameW}));
      return ecInstallFailed;
    case roUntrusted:
      if (wizard) ShowError(FormatWide(OwnTextNow(TOwnText::EarlierRunUntrusted), {ProductNameW, ProductNameW}));
      return ecInstallFailed;
  }
  const std::wstring installed = InstalledDisplayVersion();
  if (IsLaterVersion(installed, TUtils::GetVersionText())) {
    // As Windows Installer: a later version is never replaced by an earlier one.
    LogLine(L"A later version is installed: " + installed + L"; nothing was installed");
    if (wizard)
      ShowError(FormatWide(OwnTextNow(TOwnText::LaterVersionInstalled),
                           {ProductNameW, installed, TUtils::GetVersionText()}));
    return ecLaterVersionInstalled;
  }
  if (scope == isUser && user.Taken()) {
    // The settings are the user's: their key is opened (and made) with the user's rights.
    const TActingAsUser acting(user);
    GlobalConfig = new TGlobalConfig(OpenUserHive(user.Sid(), KEY_READ | KEY_WRITE));
  } else {
    // Nothing goes into the installing account's settings: the wizard's choices start from the
    // machine's defaults of an earlier installation for all users, or the first-run values.
    GlobalConfig = SettingsInMemory(scope == isAllUsers).release();
  }
  const int exitCode = options.mode == rmVerySilent ? RunUnattended(options, windows, user, scope)
                                                    : RunWizard(options, windows, user, scope);
  delete GlobalConfig;
  GlobalConfig = nullptr;
  return exitCode;
}

}  // namespace

int RunSetup(const std::wstring& commandLine, const TPayloadHash* payloadHashes, std::size_t payloadHashCount) {
  RestrictLibrarySearchToSystemFolder();
  // Before anything is read or written: a bad command line changes nothing.
  const TCommandLine parsed = ParseCommandLine(ArgumentsOf(commandLine, OwnPathForms()));
  // The folder dialog and the shell links need an apartment-threaded COM on this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Before any thread acts as the user (the named log is the first).
  LoadLibrariesOfTheUsersPart();
  const bool loadsWatched = LogLibrariesLoadedWhileActingAsUser();
  CreateLanguageManager();
  const TRunFor runFor = ChooseRunFor(parsed.options);
  TUserAccount user;
  if (runFor.scope == isUser) user.TakeDesktopUser();
  OpenLog(parsed.options, user);
  LogLine(L"Command line: " + commandLine);
  const TWindowsVersion windows = ReadWindowsVersion();
  LogLine(L"Windows version: " + windows.Text());
  if (!loadsWatched) LogLine("Libraries loaded while acting as the user cannot be told of");
  const int exitCode = RunChecked(parsed, windows, payloadHashes, payloadHashCount, runFor, user);
  LogLine("Exit code: " + std::to_string(exitCode));
  CloseSetupLog();
  CoUninitialize();
  return exitCode;
}
