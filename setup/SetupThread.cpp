#include "SetupThread.h"

TSetupThread::TSetupThread() {
  FreeOnTerminate = true;
}

void TSetupThread::Start() {
  Notify(WM_SETUP_STARTED, 0);
  if (Resume()) return;
  // The run never begins: its last word comes from here, and so does the freeing.
  Notify(WM_SETUP_FAILED, 1);
  delete this;
}

void TSetupThread::Notify(UINT message, WPARAM wParam) {
  SendMessageA(NotifyWindow, message, wParam, 0);
}

std::unique_ptr<TInstallEngine> TSetupThread::MakeEngine() {
  return std::make_unique<TInstallEngine>(Target);
}

void TSetupThread::Execute() {
  bool installed = false;
  try {
    std::unique_ptr<TInstallEngine> engine = MakeEngine();
    installed = engine->Run(*this);
    UninstallerPath = engine->UninstallerPath();
    ComServerPath = engine->ComServerPath();
    RecorderPath = engine->RecorderPath();
  } catch (...) {
    installed = false;  // no engine: memory ran out
  }
  // The window shows its own text; the reason is not passed on.
  Notify(installed ? WM_SETUP_DONE : WM_SETUP_FAILED, installed ? 0 : 1);
}

void TSetupThread::Started() { Notify(WM_SETUP_STARTED, 0); }

void TSetupThread::StepDone(int step) { Notify(WM_SETUP_STEP, static_cast<WPARAM>(step)); }
