/*
 * Checks that a TThread subclass starts suspended, runs Execute on another thread only after
 * Resume, and with FreeOnTerminate deletes itself even when Execute throws. TProbe outlives each
 * thread, so Execute and the destructor can record into it without being freed first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Thread.h"

namespace {

struct TProbe {
  // Manual-reset, so a wait that begins after the destructor has set it still returns at once.
  HANDLE destroyed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  volatile LONG executed = 0;
  volatile DWORD executeThread = 0;
  ~TProbe() { CloseHandle(destroyed); }
};

class TProbeThread : public TThread {
public:
  TProbeThread(TProbe& probe, bool raise) : FProbe(probe), FRaise(raise) {}
  ~TProbeThread() override { SetEvent(FProbe.destroyed); }

protected:
  void Execute() override {
    FProbe.executeThread = GetCurrentThreadId();
    InterlockedIncrement(&FProbe.executed);
    if (FRaise) throw std::runtime_error("failure inside the run");
  }

private:
  TProbe& FProbe;
  bool FRaise;
};

}  // namespace

TEST(TThread, RunsOnlyAfterResumeAndFreesItself) {
  for (bool raise : {false, true}) {
    TProbe probe;
    auto* thread = new TProbeThread(probe, raise);
    thread->FreeOnTerminate = true;
    // Created suspended: the system says so, however long one would wait.
    HANDLE handle = OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread->ThreadId());
    ASSERT_NE(handle, nullptr);
    // SuspendThread returns the count before it: 1 is the creation's suspension, and
    // ResumeThread's 2 brings it back to 1.
    EXPECT_EQ(SuspendThread(handle), 1u) << "suspended once, by its creation";
    EXPECT_EQ(ResumeThread(handle), 2u);
    CloseHandle(handle);
    EXPECT_EQ(probe.executed, 0);
    thread->Resume();
    ASSERT_EQ(WaitForSingleObject(probe.destroyed, 10000), WAIT_OBJECT_0) << raise;
    EXPECT_EQ(probe.executed, 1);
    EXPECT_NE(probe.executeThread, GetCurrentThreadId());
  }
}

TEST(TThread, DeletedBeforeResumeNeverRuns) {
  TProbe probe;
  auto* thread = new TProbeThread(probe, false);
  delete thread;
  EXPECT_EQ(probe.executed, 0);
}
