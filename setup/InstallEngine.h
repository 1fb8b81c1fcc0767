#pragma once
// The installation proper, as one transaction: the steps (install/InstallStep.h) built before
// anything changes, run under the journal, and then committed, or all undone. It runs on
// whatever thread calls Run: the wizard's worker thread (TSetupThread) or, in a silent run, the
// main thread. It knows no window; it reports to a TInstallProgress.
//
// The steps, in their order: the program folder (made for this installation on the folder
// page), the deletions queued in it for the next start of Windows forgotten, the twelve files,
// the record of the installation, the program group and its three links, the COM registration,
// the Programs and Features entry, the settings. Each acts with the rights it needs: the
// machine's, or the user's (the program group, the links, the settings).
#include <functional>
#include <memory>
#include <string>

#include "InstallRecord.h"
#include "PayloadTable.h"
#include "ShellLinks.h"

#ifdef _WIN32
#include "InstallStep.h"
#include "ProgramFolder.h"
#include "UserAccount.h"
#endif

// Who hears of the installation's progress.
class TInstallProgress {
public:
  virtual ~TInstallProgress() = default;
  // The installation begins.
  virtual void Started() = 0;
  // One step is finished: 1 to SETUP_STEP_COUNT (PayloadTable.h).
  virtual void StepDone(int step) = 0;
};

#ifdef _WIN32
// What an installation is for, settled before it begins.
struct TInstallTarget {
  TInstallScope scope = isUser;
  TProgramFolder* programFolder = nullptr;  // judged and held, its path full
  bool madeProgramFolder = false;           // made by the folder checks for this installation
  // Whose the per-user part is; null: the installation is for all users (the links in the
  // all-users folders, with the machine's rights).
  const TUserAccount* user = nullptr;
  TLinkFolders linkFolders;  // where the links go (read with the user's rights)
  // The settings of the choices, written last: into the user's settings key, or for all users
  // into the machine defaults. No step when empty.
  TKeyPlace settingsPlace;
  std::wstring settingsKey;
  std::function<bool()> storeSettings;
};

class TInstallEngine {
public:
  explicit TInstallEngine(const TInstallTarget& target) : FTarget(target) {}
  virtual ~TInstallEngine() = default;
  TInstallEngine(const TInstallEngine&) = delete;
  TInstallEngine& operator=(const TInstallEngine&) = delete;

  // Installs; true when the installation is complete and committed. Never raises: a failure of
  // any step undoes every step begun, and no step after it is reported.
  bool Run(TInstallProgress& progress);

  // The paths of the files written; empty when writing failed.
  const std::string& UninstallerPath() const { return FUninstallerPath; }
  const std::string& ComServerPath() const { return FComServerPath; }
  const std::string& RecorderPath() const { return FRecorderPath; }
  // The journal's flushes of the last run (the benchmark shows them).
  std::size_t JournalFlushes() const { return FJournalFlushes; }

protected:
  // Writes one payload file at `path`, where no file may be; false when it is not written.
  virtual bool WritePayloadFile(const TPayloadFile& payload, const std::string& path);

private:
  TStepList BuildSteps(std::vector<int>& progressOfStep);
  bool RunSteps(TInstallProgress& progress);

  TInstallTarget FTarget;
  std::shared_ptr<class TFileHold> FComServerHold;  // the COM library, from its writing to its registration
  std::string FTargetFolder;
  std::string FUninstallerPath;
  std::string FComServerPath;
  std::string FRecorderPath;
  std::size_t FJournalFlushes = 0;
};

// The desktop and Quick Launch links of the finish page, as a transaction of their own with the
// user's rights (or for all users, the desktop link on the all-users desktop). Raises
// ESetupError when there is no link object; nothing of it is left then.
void MakeFinishLinks(const TInstallTarget& target, const std::string& recorderPath, bool desktopLink,
                     bool quickLaunchLink);
#endif
