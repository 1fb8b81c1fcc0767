#include "InstallEngine.h"

#include <windows.h>

#include "AnsiText.h"
#include "ComInit.h"
#include "ComRegistration.h"
#include "FileNames.h"
#include "InstallJournal.h"
#include "Payload.h"
#include "ProductNames.h"
#include "ProductWebsite.h"
#include "SetupError.h"
#include "SetupLog.h"
#include "Sha256.h"
#include "StepRights.h"
#include "StepRun.h"
#include "StepSystem.h"
#include "Steps.h"
#include "UninstallEntry.h"
#include "WidePath.h"

// A file held open for reading, shared for reading only, as long as the object lives.
// Taken right after the file was written and closed (a handle that may write would keep the
// library from loading), so it is taken only when the file holds exactly what was written.
class TFileHold {
public:
  TFileHold() = default;
  ~TFileHold() {
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
  }
  TFileHold(const TFileHold&) = delete;
  TFileHold& operator=(const TFileHold&) = delete;
  void Release() {
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
    FFile = INVALID_HANDLE_VALUE;
  }
  bool Hold(const std::string& path, const std::string& writtenSha256) {
    Release();
    FFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return FFile != INVALID_HANDLE_VALUE && !writtenSha256.empty() && FileSha256Hex(FFile) == writtenSha256;
  }

private:
  HANDLE FFile = INVALID_HANDLE_VALUE;
};

namespace {

// One transaction: its journal in the program folder, its steps, then complete or undone. A
// program folder made for it goes with a rollback once the journal has gone from it.
bool RunTransaction(const TInstallTarget& target, TStepList& steps, const std::function<void(std::size_t)>& stepDone,
                    std::size_t& flushes, const std::function<void()>& stepsEnded = {}) {
  TWindowsStepSystem system;
  TDesktopStepRights rights(target.user);
  TInstallJournal journal;
  const std::wstring folder = target.programFolder->Path();
  if (!target.programFolder->StillWhereItSays() || !journal.Begin(folder)) {
    LogLine("The journal of the installation cannot be written: nothing was installed");
    return false;
  }
  TStepRun run(system, journal, rights);
  bool complete = run.DoAll(steps, stepDone);
  // What the steps held (the COM library) is let go before anything is committed or undone.
  if (stepsEnded) stepsEnded();
  complete = complete && run.Complete(steps);
  if (complete) {
    journal.End();
  } else if (run.UndoAll(steps)) {
    journal.End();
    LogLine("Installation failed: everything it changed is as it was");
  } else {
    LogLine("Installation failed: not everything it changed could be put back");
  }
  flushes = journal.Flushes();
  return complete;
}

std::wstring Wide(const std::string& path) { return AnsiToWide(path); }

}  // namespace

bool TInstallEngine::WritePayloadFile(const TPayloadFile& payload, const std::string& path) {
  try {
    WriteResourceToNewFile(payload.resourceName, path);
  } catch (const EDamagedPayload& error) {
    LogLine("File not written: " + path + " (" + error.what() + ")");
    return false;
  } catch (const std::exception& error) {
    LogLine("File not written: " + path + " (" + error.what() + ", Windows error " + std::to_string(GetLastError()) +
            ")");
    return false;
  }
  LogLine("File written: " + path + " (" + std::to_string(FileSizeOf(path)) + " bytes)");
  return true;
}

TStepList TInstallEngine::BuildSteps(std::vector<int>& progressOfStep) {
  TStepList steps;
  auto add = [&](std::unique_ptr<TInstallStep> step, int progress) {
    steps.push_back(std::move(step));
    progressOfStep.push_back(progress);
  };
  const std::wstring folder = FTarget.programFolder->Path();
  add(MakeFolderStep(folder, srMachine, FTarget.madeProgramFolder), 0);
  add(MakePendingRemovalsStep(folder), 0);

  FComServerHold = std::make_shared<TFileHold>();
  const std::shared_ptr<TFileHold> comServerHold = FComServerHold;
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& payload = PayloadFiles[i];
    const std::string path = JoinPath(FTargetFolder, std::string(payload.baseName) + payload.extension);
    switch (payload.role) {
      case prUninstaller: FUninstallerPath = path; break;
      case prComServer: FComServerPath = path; break;
      case prRecorder: FRecorderPath = path; break;
      case prCompanion: break;
    }
    add(MakeFileStep(Wide(path),
                     [this, &payload, path, comServerHold](const std::wstring&) {
                       if (!FTarget.programFolder->StillWhereItSays() || !WritePayloadFile(payload, path)) return false;
                       // The library that is run elevated stays as written until it has
                       // registered itself: nobody may replace, change or remove it in between.
                       if (payload.role == prComServer &&
                           !comServerHold->Hold(path, RecordedPayload(payload.resourceName)->sha256)) {
                         LogLine("Not as written, or not to be held: " + path);
                         return false;
                       }
                       return true;
                     }),
        payload.step);
  }
  // What the uninstaller in this folder will remove.
  const std::string record = JoinPath(FTargetFolder, InstallRecordName);
  add(MakeFileStep(Wide(record),
                   [record, scope = FTarget.scope](const std::wstring&) {
                     try {
                       WriteBytesToNewFile(record, InstallRecordText(scope));
                     } catch (const std::exception& error) {
                       LogLine(std::string("The record of the installation was not written: ") + error.what());
                       return false;
                     }
                     LogLine("Record of the installation written: " + record);
                     return true;
                   }),
      0);

  // The program group: the user's, or for all users the machine's.
  const TStepRights linkRights = FTarget.user ? srUser : srMachine;
  if (!FTarget.linkFolders.programs.empty()) {
    const std::string group = JoinPath(FTarget.linkFolders.programs, ProgramGroupName);
    // A program group that cannot be made leaves its links out, as a link that cannot be saved.
    add(MakeFolderStep(Wide(group), linkRights, false, true), 0);
    const std::pair<const char*, std::string> links[] = {
        {RecorderLinkName, FRecorderPath}, {WebsiteLinkName, PRODUCT_WEBSITE}, {UninstallLinkName, FUninstallerPath}};
    for (const auto& link : links) {
      const std::string target = link.second;
      add(MakeLinkStep(Wide(JoinPath(group, std::string(link.first) + ".lnk")), linkRights,
                       [target, group](const std::wstring& path) {
                         // With the machine's rights only into a group that is a folder of its own.
                         if (!TWindowsStepSystem().FolderExists(Wide(group))) {
                           LogLine("Link not made: " + WideToAnsi(path) + " (no program group)");
                           return true;
                         }
                         SaveShellLink(target, ProgramGroupLinkDescription, "", WideToAnsi(path));
                         return true;  // a link that cannot be saved is left out
                       }),
          0);
    }
  }
  progressOfStep.back() = STEP_PROGRAM_GROUP;

  add(MakeKeyStep(TKeyPlace(), {ComClassKeyW, ComProgIdKeyW},
                  [this, comServerHold] {
                    if (!FTarget.programFolder->StillWhereItSays()) return false;
                    const bool registered = TUtils::RegisterActiveX(FComServerPath);
                    LogLine("COM registration of " + FComServerPath + (registered ? ": done" : ": failed"));
                    return registered;
                  }),
      STEP_COM_REGISTRATION);
  add(MakeKeyStep(TKeyPlace(), {UninstallEntryKeyW},
                  [this] { return WriteUninstallEntry(FTargetFolder, FTarget.scope); }),
      0);
  if (FTarget.storeSettings)
    add(MakeKeyStep(FTarget.settingsPlace, {FTarget.settingsKey}, FTarget.storeSettings, true), 0);
  return steps;
}

bool TInstallEngine::RunSteps(TInstallProgress& progress) {
  progress.Started();
  FTargetFolder = WideToAnsi(FTarget.programFolder->Path());
  std::vector<int> progressOfStep;
  TStepList steps = BuildSteps(progressOfStep);
  const bool installed = RunTransaction(
      FTarget, steps,
      [&](std::size_t step) {
        if (progressOfStep[step] != 0) progress.StepDone(progressOfStep[step]);
      },
      FJournalFlushes, [comServerHold = FComServerHold] { comServerHold->Release(); });
  // A program folder made for this installation goes with it.
  if (!installed && FTarget.madeProgramFolder && !TInstallJournal::Left()) {
    FTarget.programFolder->Release();
    TWindowsStepSystem().RemoveFolderIfEmpty(FTarget.programFolder->Path());
  }
  return installed;
}

bool TInstallEngine::Run(TInstallProgress& progress) {
  try {
    TComInitialization com;
    return RunSteps(progress);
  } catch (...) {
    // Memory that ran out while the steps were built: nothing was begun.
    return false;
  }
}

void MakeFinishLinks(const TInstallTarget& target, const std::string& recorderPath, bool desktopLink,
                     bool quickLaunchLink) {
  const TStepRights rights = target.user ? srUser : srMachine;
  bool noLinkObject = false;
  auto save = [recorderPath, &noLinkObject](const std::wstring& path) {
    // With the machine's rights only into a folder of its own (as the user's, where it leads).
    if (!TWindowsStepSystem().FolderExists(ParentFolder(path))) {
      LogLine(L"Link not made: " + path + L" (its folder is not where its path says)");
      return true;
    }
    try {
      SaveShellLink(recorderPath, DesktopLinkDescription, "", WideToAnsi(path));
    } catch (const ESetupError&) {
      noLinkObject = true;
      return false;
    }
    return true;  // a link that cannot be saved is left out
  };
  const std::string linkName = std::string(RecorderLinkName) + ".lnk";
  TStepList steps;
  if (desktopLink && !target.linkFolders.desktop.empty())
    steps.push_back(MakeLinkStep(Wide(JoinPath(target.linkFolders.desktop, linkName)), rights, save));
  // The Quick Launch folder is never made: without it there is no link.
  if (quickLaunchLink && !target.linkFolders.quickLaunch.empty() && FolderExists(target.linkFolders.quickLaunch))
    steps.push_back(MakeLinkStep(Wide(JoinPath(target.linkFolders.quickLaunch, linkName)), rights, save));
  if (quickLaunchLink && target.scope == isAllUsers) LogLine("No Quick Launch link: Quick Launch has no folder for all users");
  std::size_t flushes = 0;
  if (!steps.empty() && !RunTransaction(target, steps, {}, flushes) && noLinkObject)
    throw ESetupError("Cannot create the shell link object");
}
