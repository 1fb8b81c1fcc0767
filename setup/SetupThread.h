#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "InstallEngine.h"
#include "Thread.h"

// Messages from the worker to the wizard window, always sent synchronously.
const UINT WM_SETUP_STARTED = WM_USER + 1;  // wParam 0; once from Start, once from the run
const UINT WM_SETUP_STEP = WM_USER + 2;     // wParam: the finished step, 1 to SETUP_STEP_COUNT
const UINT WM_SETUP_DONE = WM_USER + 3;     // every step succeeded
const UINT WM_SETUP_FAILED = WM_USER + 4;   // wParam 1; a step failed

// The installation worker of the wizard: runs the installation engine on a thread of its own
// for Target and tells NotifyWindow of each step. Whatever happens after Start, the
// window hears exactly one last word: WM_SETUP_DONE or WM_SETUP_FAILED. Created suspended;
// frees itself when its run ends (or, when the system will not start it, in Start), so it
// must not be touched after Start.
class TSetupThread : public TThread, private TInstallProgress {
public:
  TSetupThread();
  ~TSetupThread() override = default;

  // Tells the window the installation begins (from the caller's thread), then runs.
  void Start();

  TInstallTarget Target;       // set before Start
  HWND NotifyWindow = nullptr; // set before Start
  std::string UninstallerPath; // paths written by the run; empty when writing failed
  std::string ComServerPath;
  std::string RecorderPath;

protected:
  void Execute() override;
  // The engine of the run (tests give one that fails where they want it to).
  virtual std::unique_ptr<TInstallEngine> MakeEngine();

private:
  void Started() override;
  void StepDone(int step) override;
  void Notify(UINT message, WPARAM wParam);
};
