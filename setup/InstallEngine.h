#pragma once
// The installation proper: the payload files into the program folder, the record of what was
// installed, the program group and the COM registration, step by step. It runs on whatever
// thread calls Run: the wizard's worker thread (TSetupThread) or, in a silent run, the main
// thread. It knows no window; it reports to a TInstallProgress.
#include <string>

#include "PayloadTable.h"

class TInstallJournal;

// Who hears of the installation's progress.
class TInstallProgress {
public:
  virtual ~TInstallProgress() = default;
  // The installation begins.
  virtual void Started() = 0;
  // One step is finished: 1 to SETUP_STEP_COUNT (PayloadTable.h).
  virtual void StepDone(int step) = 0;
};

// Every change it makes goes into the journal of the installation first: a file there is moved
// aside, a file, folder, link or registry key it makes or changes is journaled, so that a
// failure (its own, or a later one of the installation) can be undone exactly.
class TInstallEngine {
public:
  TInstallEngine(const std::string& targetFolder, TInstallJournal& journal)
      : FTargetFolder(targetFolder), FJournal(journal) {}
  virtual ~TInstallEngine() = default;
  TInstallEngine(const TInstallEngine&) = delete;
  TInstallEngine& operator=(const TInstallEngine&) = delete;

  // Installs; true when every step succeeded. Never raises: an error of any step ends the run
  // with false, and no step after it is reported.
  bool Run(TInstallProgress& progress);

  // The paths of the files written; empty when writing failed.
  const std::string& UninstallerPath() const { return FUninstallerPath; }
  const std::string& ComServerPath() const { return FComServerPath; }
  const std::string& RecorderPath() const { return FRecorderPath; }

protected:
  // Writes the payload resource `name` (a file's base name, which also finds its resource)
  // as <target folder>\<name><extension>; returns that path, or an empty string when it
  // could not be written.
  virtual std::string ExtractPayloadFile(const std::string& name, const std::string& extension);

private:
  bool Install(TInstallProgress& progress);
  void CreateProgramGroup();                                // raises on failure
  void RegisterComServer(const std::string& libraryPath);  // raises on failure

  std::string FTargetFolder;
  TInstallJournal& FJournal;
  std::string FUninstallerPath;
  std::string FComServerPath;
  std::string FRecorderPath;
};
