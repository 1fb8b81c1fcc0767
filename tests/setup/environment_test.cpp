/*
 * Tests TUtils helpers that look at the machine. IsRecorderRunning follows the mutex the rz_holder
 * fixture holds. ShellOpen gives false for a missing file, a folder or an empty path, and it
 * starts a program. GetVersionText gives the setup's version text.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "RunningRecorder.h"
#include "TUtils.h"

TEST(IsRecorderRunning, TrueOnlyWhileTheMutexIsHeld) {
  EXPECT_FALSE(TUtils::IsRecorderRunning());
  THolder recorder;
  ASSERT_TRUE(recorder.Holding());
  EXPECT_TRUE(TUtils::IsRecorderRunning());
  // Asked twice, so a check that leaves the mutex open would show after the release.
  EXPECT_TRUE(TUtils::IsRecorderRunning());
  recorder.Release();
  // Had the checks kept a handle, the mutex would outlive its creator.
  EXPECT_FALSE(TUtils::IsRecorderRunning());
}

TEST(ShellOpen, MissingPathOrFolderGivesFalse) {
  std::string folder = FreshFolder("shell_open");
  EXPECT_FALSE(TUtils::ShellOpen(folder + "\\PalvoRecorder.exe"));
  EXPECT_FALSE(TUtils::ShellOpen(folder));
  EXPECT_FALSE(TUtils::ShellOpen(""));
}

TEST(ShellOpen, StartsAProgram) {
  // The holder started without arguments holds the recorder's mutex until told to quit.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "RzHolderReady");
  HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, "RzHolderQuit");
  EXPECT_TRUE(TUtils::ShellOpen(FixturePath("rz_holder.exe")));
  EXPECT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(TUtils::IsRecorderRunning());
  SetEvent(quit);
  // Polls up to 200 times at 50 ms, ten seconds in all, for the holder to end and its mutex to go.
  for (int i = 0; i < 200 && TUtils::IsRecorderRunning(); ++i) Sleep(50);
  EXPECT_FALSE(TUtils::IsRecorderRunning());
  CloseHandle(ready);
  CloseHandle(quit);
}

TEST(GetVersionText, IsTheSetupVersion) {
  EXPECT_EQ(TUtils::GetVersionText(), L"4.5.0.0");
}
