#include "SetupSession.h"

#include "AnsiText.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "FolderTrust.h"
#include "GlobalConfig.h"
#include "LanguageCodes.h"
#include "LocaleCode.h"
#include "MachineDefaults.h"
#include "OwnTexts.h"
#include "Payload.h"
#include "PayloadTable.h"
#include "RegistrySettingsKey.h"
#include "ProductNames.h"
#include "RunningRecorder.h"
#include "SetupLog.h"
#include "ShellFolderValue.h"
#include "ShellLinks.h"
#include "TUtils.h"
#include "TextIds.h"
#include "WidePath.h"
#include "langText.h"

int TUnattendedQuestions::Ask(const TQuestion& question) {
  LogLine(L"Message: " + question.text);
  return question.unattended;
}

void SelectSetupLanguage() {
  LanguageManager->SelectLanguage(TUtils::GetLocaleLanguageCode() == SimplifiedChineseCode ? SimplifiedChineseCode
                                                                                           : EnglishCode);
}

TFolderChoices DefaultFolderChoices(const TUserAccount& user) {
  const std::wstring program = AnsiToWide(ProgramFolderPath(TUtils::GetProgramFilesFolder(), ProductName));
  const TActingAsUser acting(user);
  return {program, TUtils::GetDefaultRecordFolder(), TUtils::GetDefaultOfflineRecordFolder()};
}

TSetupSession::TSetupSession(TSetupQuestions& questions, const TWindowsVersion& windows, const TUserAccount& user,
                             TInstallScope scope)
    : FQuestions(questions), FWindows(windows), FUser(user), FScope(scope) {}

TFolderChoices TSetupSession::DefaultFolders() const {
  if (FScope == isUser && !UserPartLeftOut()) return DefaultFolderChoices(FUser);
  return {AnsiToWide(ProgramFolderPath(TUtils::GetProgramFilesFolder(), ProductName)),
          TUtils::DefaultRecordFolderPath(false), TUtils::DefaultRecordFolderPath(true)};
}

bool TSetupSession::RecordFoldersAreEachUsers(const TFolderChoices& folders) const {
  if (FScope != isAllUsers) return false;
  const TFolderChoices defaults = DefaultFolders();
  return folders.record == defaults.record && folders.offlineRecord == defaults.offlineRecord;
}

int TSetupSession::Ask(const std::wstring& text, UINT type, int unattended) {
  return FQuestions.Ask({text, type, unattended});
}

void TSetupSession::ShowFolders() {
  if (FPage == wpWelcome) FPage = wpFolders;
}

void TSetupSession::Back() {
  if (FPage == wpFolders)
    FPage = wpWelcome;
  else if (FPage == wpAudioFormat)
    FPage = wpFolders;
}

// The program folder: judged with every folder above it (one made here, after it is made) and
// held. `bad` tells a folder that cannot be made or named; otherwise the verdict says whether it
// may be used. Nothing on a share is asked of the system: not even whether the folder exists.
TFolderVerdict TSetupSession::AcceptProgramFolder(const std::wstring& folder, bool& bad) {
  bad = false;
  FProgramFolder.Release();
  if (!IsFullPath(folder)) {
    bad = true;
    return fvChangeableByOthers;
  }
  if (!OnLocalFixedDisk(folder)) {
    LogLine(L"The program folder is not on a local fixed disk: " + folder);
    return fvNotLocalDisk;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!CreateProgramFolder(folder)) {
      bad = true;
      return fvChangeableByOthers;
    }
    FMadeProgramFolder = folder;
  } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    bad = true;
    return fvChangeableByOthers;
  }
  return FProgramFolder.Take(folder, InstallingAccount(!FWindows.VistaOrLater()));
}

bool TSetupSession::MakeChosenFolder(const std::wstring& folder, bool programFolder) {
  if (!programFolder) {
    const TActingAsUser acting(FUser);
    return TUtils::CreateFolder(WideToAnsi(folder));
  }
  const std::wstring full = FullFolderPath(folder);
  if (!IsFullPath(full) || !OnLocalFixedDisk(full) || !CreateProgramFolder(full)) return false;
  FMadeProgramFolder = full;
  return true;
}

bool TSetupSession::AcceptFolders(const TFolderChoices& chosen) {
  if (FPage != wpFolders) return false;
  // The program folder is judged as the system names it; the record folders are the user's and
  // are taken as typed.
  const TFolderChoices folders{FullFolderPath(chosen.program), chosen.record, chosen.offlineRecord};
  // A folder without an exact ANSI form is bad: the file functions would reach another one.
  std::string program, record, offline;
  const bool programExact = WideToAnsiExactly(folders.program, program);
  const bool recordExact = WideToAnsiExactly(folders.record, record);
  const bool offlineExact = WideToAnsiExactly(folders.offlineRecord, offline);

  // The record folders are tested, and made, with the user's rights; both are tested before
  // any folder is made. A missing folder is created (one level only); a folder created here is
  // not tested.
  // For all users, record folders left at their defaults are each user's: none is tested or made.
  const bool eachUsers = RecordFoldersAreEachUsers(folders) || UserPartLeftOut();
  bool recordWritable = false, offlineWritable = false;
  if (!eachUsers) {
    const TActingAsUser acting(FUser);
    recordWritable = recordExact && TUtils::IsFolderWritable(record);
    offlineWritable = offlineExact && TUtils::IsFolderWritable(offline);
  }
  auto bad = [this, eachUsers](const std::string& folder, bool exact, bool testedWritable) {
    if (!exact) {
      LogLine("Not a folder of the system's code page: " + folder);
      return true;
    }
    if (eachUsers) return false;
    const TActingAsUser acting(FUser);
    if (FolderExists(folder)) return !testedWritable;
    return !TUtils::CreateFolder(folder);
  };
  bool programBad = !programExact;
  TFolderVerdict programVerdict = fvTrusted;
  if (!programExact) {
    LogLine("Not a folder of the system's code page: " + program);
  } else {
    programVerdict = AcceptProgramFolder(folders.program, programBad);
    if (programBad) programVerdict = fvTrusted;
  }
  if (programVerdict == fvNotLocalDisk) {
    // Said before the record folders are looked at: nothing else of this choice is done.
    Ask(OwnText(TOwnText::ProgramFolderNotLocal, LanguageManager->CurrentCode()), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  const bool recordBad = bad(record, recordExact, recordWritable);
  const bool offlineBad = bad(offline, offlineExact, offlineWritable);
  if (programBad || recordBad || offlineBad) {
    FProgramFolder.Release();
    Ask(LanguageManager->GetText(txInvalidPath), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  if (programVerdict != fvTrusted) {
    Ask(OwnText(TOwnText::ProgramFolderUntrusted, LanguageManager->CurrentCode()), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  if (record == offline) {
    FProgramFolder.Release();
    Ask(LanguageManager->GetText(txRecordFoldersMustDiffer), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  FAccepted = folders;
  FPage = wpAudioFormat;
  return true;
}

TSetupSession::TPreparation TSetupSession::PrepareInstallation(const TChoices& choices) {
  FChoices = choices;
  FChoices.folders = FAccepted;
  LogLine(L"Program folder: " + FChoices.folders.program);
  LogLine(L"Record folder: " + FChoices.folders.record);
  LogLine(L"Offline record folder: " + FChoices.folders.offlineRecord);
  while (TUtils::IsRecorderRunning()) {
    if (Ask(LanguageManager->GetText(txRecorderRunning), MB_RETRYCANCEL | MB_ICONINFORMATION, IDCANCEL) != IDRETRY) {
      LogLine("The recorder is running: nothing was installed");
      return prGivenUp;
    }
  }
  // The folder checked on the folder page, still where its path leads: a parent renamed and
  // another made in its place since gets nothing.
  if (!FProgramFolder.StillWhereItSays()) {
    LogLine("Nothing was installed");
    return prFolderChanged;
  }
  return prReady;
}

TSetupSession::TPreparation TSetupSession::PrepareUnattended(const TChoices& choices) {
  ShowFolders();
  if (!AcceptFolders(choices.folders)) {
    LogLine("The folders cannot be used: nothing was installed");
    return prBadFolders;
  }
  return PrepareInstallation(choices);
}

TInstallTarget TSetupSession::Target() {
  TInstallTarget target;
  target.scope = FScope;
  target.programFolder = &FProgramFolder;
  target.madeProgramFolder =
      !FMadeProgramFolder.empty() && SamePath(FMadeProgramFolder, FChoices.folders.program);
  if (FScope == isAllUsers) {
    // Every user's: the links in the all-users folders and the choices as the machine's
    // defaults, each with the machine's rights; nothing in the installing account's profile.
    target.linkFolders = CommonLinkFolders();
    // Folders every user's shell reads, written with the machine's rights: judged as the program
    // folder is (no link on the way, only administrators may change them); a link is left out of
    // one that is not so.
    const TInstallingAccount account = InstallingAccount(!FWindows.VistaOrLater());
    for (std::string* folder : {&target.linkFolders.programs, &target.linkFolders.desktop}) {
      if (folder->empty() || JudgeProgramFolderOnDisk(AnsiToWide(*folder), account) == fvTrusted) continue;
      LogLine("A folder for all users' links that others than administrators can change, or a link: no links in " +
              *folder);
      folder->clear();
    }
    target.settingsKey = MachineDefaultsKeyW;
    TMachineDefaults defaults;
    defaults.programFolder = FChoices.folders.program;
    defaults.ownRecordFolders = !RecordFoldersAreEachUsers(FChoices.folders);
    defaults.recordFolder = FChoices.folders.record;
    defaults.offlineRecordFolder = FChoices.folders.offlineRecord;
    defaults.audio = FChoices.audio;
    target.storeSettings = [defaults] {
      TSettingsStore store(std::make_unique<TRegistrySettingsKey>(HKEY_LOCAL_MACHINE, MachineDefaultsKeyW));
      store.OpenStore();
      WriteMachineDefaults(store, defaults);
      return true;
    };
    return target;
  }
  if (UserPartLeftOut()) return target;  // no links, no settings: nobody's rights to make them with
  target.user = &FUser;
  {
    const TActingAsUser acting(FUser);
    const HKEY hive = OpenUserHive(FUser.Sid(), KEY_READ);
    target.linkFolders = UserLinkFolders(hive);
    if (hive) RegCloseKey(hive);
  }
  target.settingsPlace.userSid = FUser.Sid();
  std::wstring key = SettingsKeyPathW;
  while (!key.empty() && key.back() == L'\\') key.pop_back();
  target.settingsKey = key;
  target.storeSettings = [this] {
    // The settings' writes never fail towards the setup.
    StoreChoices(*GlobalConfig, FChoices.folders, TargetFolder(), FChoices.audio);
    return true;
  };
  return target;
}

void TSetupSession::InstallationStarted() {
  FRunning = true;
  FPage = wpProgress;
}

void TSetupSession::InstallationEnded(bool installed) {
  FPage = wpFinish;
  FRunning = false;
  FOutcome = installed ? ocInstalled : ocFailed;
  LogLine(installed ? "Installation done" : "Installation failed");
  // A payload file that was not what the build recorded showed only as it was written: what was
  // written before it is undone, and the user learns why.
  if (!installed && PayloadDamageFound()) {
    LogLine("The setup is damaged: nothing was installed");
    Ask(OwnText(TOwnText::DamagedSetup, LanguageManager->CurrentCode()), MB_OK | MB_ICONERROR, IDOK);
  }
}

void TSetupSession::Finish(const TFinishChoices& finish) {
  if (FOutcome != ocInstalled) return;
  const std::string recorder = RecorderExePath();
  // The recorder is the user's: it runs with the user's rights (for all users, each user starts
  // it).
  if (finish.runRecorder && !FUnattended && !FWindows.VistaOrLater() && FScope == isUser && FUser.Taken()) {
    if (FUser.IsProcessUser())
      TUtils::ShellOpen(recorder);
    else if (!StartProgramAsUser(FUser, AnsiToWide(recorder)))
      LogLine("The recorder could not be started as the user");
  }
  if (finish.desktopLink || finish.quickLaunchLink)
    MakeFinishLinks(Target(), recorder, finish.desktopLink, finish.quickLaunchLink);
}

int TSetupSession::ExitCode() const {
  switch (FOutcome) {
    case ocInstalled: return ecInstalled;
    case ocFailed: return ecInstallFailed;
    default: return ecCancelled;
  }
}

std::string TSetupSession::TargetFolder() const { return WideToAnsi(FChoices.folders.program); }

std::string TSetupSession::RecorderExePath() const {
  return JoinPath(TargetFolder(), PayloadFileNameOf(prRecorder));
}
