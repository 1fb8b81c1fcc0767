#include "Thread.h"

#include <process.h>

#include "SetupError.h"

TThread::TThread() {
  FHandle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &FThreadId));
  if (FHandle == nullptr) throw ESetupError("Cannot create thread");
}

TThread::~TThread() {
  if (GetCurrentThreadId() != FThreadId) {
    // Deleted from outside: a thread that never ran is let go without running Execute;
    // one that runs is waited for.
    if (!FStarted) {
      FAbandoned = true;
      // A thread that cannot be resumed has run none of our code and holds nothing.
      if (ResumeThread(FHandle) == static_cast<DWORD>(-1)) TerminateThread(FHandle, 0);
    }
    WaitForSingleObject(FHandle, INFINITE);
  }
  CloseHandle(FHandle);
}

bool TThread::Resume() {
  FStarted = true;
  if (ResumeThread(FHandle) != static_cast<DWORD>(-1)) return true;
  FStarted = false;
  return false;
}

unsigned __stdcall TThread::ThreadProc(void* self) {
  TThread* thread = static_cast<TThread*>(self);
  if (thread->FAbandoned) return 0;
  try {
    thread->Execute();
  } catch (...) {
  }
  if (thread->FreeOnTerminate) delete thread;
  return 0;
}
