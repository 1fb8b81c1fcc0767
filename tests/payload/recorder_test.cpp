// PalvoRecorder.exe holds "R.PalvoMutex" while it runs, lists its settings, ends cleanly.
#include <gtest/gtest.h>
#include <windows.h>

#include "PayloadTestSupport.h"

namespace {

const wchar_t* const MutexName = L"R.PalvoMutex";
const wchar_t* const WindowClass = L"PalvoRecorderWindow";
// TearDown deletes this whole tree, so each test starts without the recorder's settings.
const wchar_t* const SettingsKey = L"Software\\microsoft\\rezezu\\";

enum class EndBy { QuitSwitch, CloseMessage };

class RecorderTest : public ::testing::TestWithParam<EndBy> {
protected:
  void TearDown() override {
    if (recorder_) WaitForExit(recorder_, 0);  // terminates one that was left running
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
  }

  // The mutex must not exist yet, or a recorder left over from elsewhere would satisfy the wait
  // below. A failed ASSERT returns only from this helper, not from the test.
  void StartHidden() {
    ASSERT_FALSE(MutexExists(MutexName));
    recorder_ = StartProgram(PayloadPath(L"PalvoRecorder.exe"), L"/hidden");
    ASSERT_NE(nullptr, recorder_);
    ASSERT_TRUE(WaitForMutexState(MutexName, true));
    // The recorder takes its mutex before it makes its window, and fills its list after: the
    // window is found before the list is complete. A message sent to it is handled only once
    // its message loop runs, by when everything is made.
    HWND window = WaitForWindow(WindowClass);
    ASSERT_NE(nullptr, window);
    DWORD_PTR result = 0;
    // WM_NULL does nothing; a nonzero return within 60 seconds only proves that the loop
    // dispatched it.
    ASSERT_NE(0, SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result))
        << "the recorder's message loop does not run";
  }

  // Clears recorder_ once the process has ended, so that TearDown does not act on it again.
  long EndRecorder() {
    long code = WaitForExit(recorder_);
    recorder_ = nullptr;
    return code;
  }

  HANDLE recorder_ = nullptr;
};

TEST_P(RecorderTest, HoldsTheMutexWhileRunningAndEndsCleanly) {
  StartHidden();
  HWND window = FindWindowW(WindowClass, nullptr);
  ASSERT_NE(nullptr, window);
  EXPECT_FALSE(IsWindowVisible(window));

  // /quit is run by a second process, which exits 0 when a recorder is running; WM_CLOSE goes
  // straight to the window.
  if (GetParam() == EndBy::QuitSwitch) {
    EXPECT_EQ(0, RunProgram(PayloadPath(L"PalvoRecorder.exe"), L"/quit"));
  } else {
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  }
  EXPECT_EQ(0, EndRecorder());
  EXPECT_FALSE(MutexExists(MutexName));
}

INSTANTIATE_TEST_SUITE_P(EndBy, RecorderTest, ::testing::Values(EndBy::QuitSwitch, EndBy::CloseMessage));

// A plain subclass lets TEST_F reuse the fixture without a parameter.
class RecorderInstanceTest : public RecorderTest {};

TEST_F(RecorderInstanceTest, ASecondInstanceEndsAndLeavesTheFirstRunning) {
  StartHidden();
  // A second start exits 3 while the first holds the mutex, and the first keeps holding it.
  EXPECT_EQ(3, RunProgram(PayloadPath(L"PalvoRecorder.exe"), L"/hidden"));
  EXPECT_TRUE(MutexExists(MutexName));
  EXPECT_EQ(0, RunProgram(PayloadPath(L"PalvoRecorder.exe"), L"/quit"));
  EXPECT_EQ(0, EndRecorder());
}

TEST_F(RecorderInstanceTest, QuitWithoutARunningRecorderSaysSo) {
  EXPECT_EQ(1, RunProgram(PayloadPath(L"PalvoRecorder.exe"), L"/quit"));
}

TEST_F(RecorderInstanceTest, ListsTheSettingsOfItsKey) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                           &key, nullptr));
  const wchar_t folder[] = L"C:\\Rec";
  // sizeof includes the terminating NUL, which the registry stores with the string.
  RegSetValueExW(key, L"recordpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder);
  const DWORD format = 2;
  RegSetValueExW(key, L"compressformat", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&format), sizeof format);
  RegCloseKey(key);

  StartHidden();
  HWND list = FindWindowExW(FindWindowW(WindowClass, nullptr), nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(nullptr, list);
  std::vector<std::wstring> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t line[256] = {};
    // A line of 256 characters or more is not read and is added as an empty string, which fails
    // the comparison.
    if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 256) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
  }
  // Only the two values written above, one line each, in sorted order.
  EXPECT_EQ((std::vector<std::wstring>{L"compressformat = 2", L"recordpath = C:\\Rec"}), lines);
  EXPECT_EQ(0, RunProgram(PayloadPath(L"PalvoRecorder.exe"), L"/quit"));
  EXPECT_EQ(0, EndRecorder());
}

}  // namespace
