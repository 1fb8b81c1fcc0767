#pragma once
#include <windows.h>

// A thread object in the manner of the VCL's TThread, reduced to what the setup needs.
// The thread is created suspended; Resume lets it run Execute. With FreeOnTerminate set,
// the object deletes itself on its own thread when Execute returns, and nobody may touch
// it after a successful Resume. An exception that leaves Execute ends the thread quietly.
class TThread {
public:
  TThread();  // raises ESetupError when the system cannot create the thread
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets the thread run; false when the system would not, and the thread never runs.
  virtual bool Resume();
  bool FreeOnTerminate = false;
  unsigned ThreadId() const { return FThreadId; }

protected:
  virtual void Execute() = 0;

private:
  static unsigned __stdcall ThreadProc(void* self);

  HANDLE FHandle = nullptr;
  unsigned FThreadId = 0;
  bool FStarted = false;
  volatile bool FAbandoned = false;  // deleted before it ever ran
};
