#include "SetupSession.h"

#include "AnsiText.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "FolderTrust.h"
#include "GlobalConfig.h"
#include "LanguageCodes.h"
#include "LocaleCode.h"
#include "OwnTexts.h"
#include "PayloadTable.h"
#include "PendingRemovals.h"
#include "ProductNames.h"
#include "SetupLog.h"
#include "ShellLinks.h"
#include "TUtils.h"
#include "TextIds.h"
#include "UninstallEntry.h"
#include "langText.h"

int TUnattendedQuestions::Ask(const TQuestion& question) {
  LogLine(L"Message: " + question.text);
  return question.unattended;
}

void SelectSetupLanguage() {
  LanguageManager->SelectLanguage(TUtils::GetLocaleLanguageCode() == SimplifiedChineseCode ? SimplifiedChineseCode
                                                                                           : EnglishCode);
}

TFolderChoices DefaultFolderChoices() {
  return {AnsiToWide(ProgramFolderPath(TUtils::GetProgramFilesFolder(), ProductName)), TUtils::GetDefaultRecordFolder(),
          TUtils::GetDefaultOfflineRecordFolder()};
}

TSetupSession::TSetupSession(TSetupQuestions& questions, const TWindowsVersion& windows)
    : FQuestions(questions), FWindows(windows) {}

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

bool TSetupSession::AcceptFolders(const TFolderChoices& folders) {
  if (FPage != wpFolders) return false;
  // A folder without an exact ANSI form is bad: the file functions would reach another one.
  std::string program, record, offline;
  const bool programExact = WideToAnsiExactly(folders.program, program);
  const bool recordExact = WideToAnsiExactly(folders.record, record);
  const bool offlineExact = WideToAnsiExactly(folders.offlineRecord, offline);

  const bool recordWritable = recordExact && TUtils::IsFolderWritable(record);
  const bool offlineWritable = offlineExact && TUtils::IsFolderWritable(offline);
  // A missing folder is created (one level only); a folder created here is not tested.
  auto bad = [](const std::string& folder, bool exact, bool testedWritable) {
    if (!exact) {
      LogLine("Not a folder of the system's code page: " + folder);
      return true;
    }
    if (FolderExists(folder)) return !testedWritable;
    return !TUtils::CreateFolder(folder);
  };
  // The program folder: one that exists must be changeable by administrators alone; one made
  // here outside Program Files gets the access list of Program Files.
  bool programBad = false, programTrusted = true;
  if (!programExact)
    programBad = bad(program, false, true);
  else if (FolderExists(program))
    programTrusted = IsTrustedProgramFolder(program);
  else if (CreateProgramFolder(program))
    FMadeProgramFolder = folders.program;
  else
    programBad = true;
  const bool recordBad = bad(record, recordExact, recordWritable);
  const bool offlineBad = bad(offline, offlineExact, offlineWritable);
  if (programBad || recordBad || offlineBad) {
    Ask(LanguageManager->GetText(txInvalidPath), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  if (!programTrusted) {
    Ask(OwnText(TOwnText::ProgramFolderUntrusted, LanguageManager->CurrentCode()), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  if (record == offline) {
    Ask(LanguageManager->GetText(txRecordFoldersMustDiffer), MB_OK | MB_ICONERROR, IDOK);
    return false;
  }
  FPage = wpAudioFormat;
  return true;
}

TSetupSession::TPreparation TSetupSession::PrepareInstallation(const TChoices& choices) {
  FChoices = choices;
  LogLine(L"Program folder: " + choices.folders.program);
  LogLine(L"Record folder: " + choices.folders.record);
  LogLine(L"Offline record folder: " + choices.folders.offlineRecord);
  while (TUtils::IsRecorderRunning()) {
    if (Ask(LanguageManager->GetText(txRecorderRunning), MB_RETRYCANCEL | MB_ICONINFORMATION, IDCANCEL) != IDRETRY) {
      LogLine("The recorder is running: nothing was installed");
      return prGivenUp;
    }
  }
  // From here on every change is journaled before it is made. A program folder the folder
  // checks made for this installation goes again with it.
  const std::wstring folder = AnsiToWide(TargetFolder());
  const bool madeHere = !FMadeProgramFolder.empty() && lstrcmpiW(FMadeProgramFolder.c_str(), choices.folders.program.c_str()) == 0;
  if (!FJournal.Begin() || (madeHere && !FJournal.WillMakeFolder(folder)) ||
      !ForgetPendingRemovals(TargetFolder(), FJournal)) {
    LogLine("The journal of the installation cannot be written: nothing was installed");
    FJournal.Clear();
    return prNoJournal;
  }
  return prReady;
}

void TSetupSession::InstallationStarted() {
  FRunning = true;
  FPage = wpProgress;
}

void TSetupSession::InstallationEnded(bool engineSucceeded) {
  FPage = wpFinish;
  FRunning = false;
  // Every part in place, the Programs and Features entry too, or nothing.
  const bool complete = engineSucceeded && FJournal.WillChangeKey(UninstallEntryKeyW) &&
                        WriteUninstallEntry(TargetFolder());
  if (!complete) {
    FOutcome = ocFailed;
    LogLine(FJournal.RollBack() ? "Installation failed: everything it changed is as it was"
                                : "Installation failed: not everything it changed could be put back");
    return;
  }
  FJournal.Commit();
  // The settings' writes never fail towards the setup: they come last.
  StoreChoices(*GlobalConfig, FChoices.folders, TargetFolder(), FChoices.audio);
  FOutcome = ocInstalled;
  LogLine("Installation done");
}

void TSetupSession::Finish(const TFinishChoices& finish) {
  if (FOutcome != ocInstalled) return;
  const std::string recorder = RecorderExePath();
  if (finish.runRecorder && !FWindows.VistaOrLater()) TUtils::ShellOpen(recorder);
  if (finish.desktopLink) TUtils::CreateDesktopShortcut(recorder);
  if (finish.quickLaunchLink) TUtils::CreateQuickLaunchShortcut(recorder);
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
