#pragma once
#include <windows.h>

#include <string>

#include "PayloadTable.h"
#include "Thread.h"

// Messages from the worker to the wizard window, always sent synchronously.
const UINT WM_SETUP_STARTED = WM_USER + 1;  // wParam 0; once from Start, once from the run
const UINT WM_SETUP_STEP = WM_USER + 2;     // wParam: the finished step, 1 to SETUP_STEP_COUNT
const UINT WM_SETUP_DONE = WM_USER + 3;     // every step succeeded
const UINT WM_SETUP_FAILED = WM_USER + 4;   // wParam 1; the shortcut or registration phase failed

// The installation worker: writes the payload into TargetFolder, makes the program
// group, registers the COM library and reports each step to NotifyWindow. Whatever
// happens after Start, the window hears exactly one last word: WM_SETUP_DONE or
// WM_SETUP_FAILED. Created suspended; frees itself when its run ends (or, when the
// system will not start it, in Start), so it must not be touched after Start.
class TSetupThread : public TThread {
public:
  TSetupThread();
  ~TSetupThread() override = default;

  // Tells the window the installation begins (from the caller's thread), then runs.
  void Start();

  std::string TargetFolder;    // set before Start
  HWND NotifyWindow = nullptr; // set before Start
  std::string UninstallerPath; // paths written by the run; empty when writing failed
  std::string ComServerPath;
  std::string RecorderPath;

protected:
  void Execute() override;

  // Writes the payload resource `name` (a file's base name, which also finds its resource)
  // as TargetFolder\<name><extension>; returns that path, or an empty string when it
  // could not be written.
  virtual std::string ExtractPayloadFile(const std::string& name, const std::string& extension);
  void CreateProgramGroup();                                // raises on failure
  void RegisterComServer(const std::string& libraryPath);  // raises on failure

private:
  bool Install();  // true when every step succeeded; never raises
  void Notify(UINT message, WPARAM wParam);
};
