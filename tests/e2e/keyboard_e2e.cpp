// The wizard from the keyboard alone, as a user without a mouse works a Windows dialog:
// the focus starts on Next, Enter and Space press buttons, Tab and Shift+Tab move on, the
// focus comes back after a message box and moves on when its control goes away.

#include "EndToEnd.h"

using namespace std::chrono_literals;

namespace {

// The window of the setup that has the keyboard focus.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void SendKey(WORD key, bool shift = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
  }
}

class KeyboardOnly : public EndToEnd {
protected:
  // Presses a key and waits until the setup has handled it.
  void Key(WORD key, bool shift = false) {
    SendKey(key, shift);
    DWORD_PTR result;
    SendMessageTimeoutW(wizard.window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    Sleep(50);
  }
  bool FocusReaches(HWND control) {
    return WindowDriver::WaitUntil([&] { return FocusOf(wizard.window) == control; }, 10s);
  }
  // Tabs forward until `control` has the focus; false when a whole round never reaches it.
  bool TabTo(HWND control) {
    for (int i = 0; i < 40 && FocusOf(wizard.window) != control; ++i) Key(VK_TAB);
    return FocusOf(wizard.window) == control;
  }
  // A visible, enabled control of the setup has the focus, not the frame or nothing.
  bool FocusOnAControl() {
    return WindowDriver::WaitUntil(
        [&] {
          HWND focus = FocusOf(wizard.window);
          return focus && focus != wizard.window && IsChild(wizard.window, focus) &&
                 IsWindowVisible(focus) && IsWindowEnabled(focus);
        },
        10s);
  }

  Wizard wizard{L"en"};
};

TEST_F(KeyboardOnly, WalksEveryPageWithKeysAlone) {
  ASSERT_TRUE(wizard.Start());
  SetForegroundWindow(wizard.window);
  ASSERT_TRUE(FocusReaches(wizard.Button(txNext))) << "the focus starts on Next";

  Key(VK_RETURN);
  ASSERT_TRUE(wizard.WaitForPage(txFolderTitle)) << "Enter presses Next";

  // An empty program folder: Enter in the edit presses Next, the message box says why,
  // and the focus is back in the edit once the box is answered.
  HWND programFolder = wizard.Edits().at(0).handle;
  const std::wstring folder = WindowDriver::Text(programFolder);
  ASSERT_TRUE(TabTo(programFolder));
  Key(VK_END);
  for (size_t i = 0; i <= folder.size(); ++i) Key(VK_BACK);
  ASSERT_EQ(WindowDriver::Text(programFolder), L"");
  Key(VK_RETURN);
  HWND box = wizard.driver.WaitForMessageBox(10s);
  ASSERT_TRUE(box);
  EXPECT_EQ(WindowDriver::MessageBoxText(box), wizard.texts.Text(txInvalidPath));
  SetForegroundWindow(box);
  Key(VK_RETURN);
  ASSERT_TRUE(WindowDriver::WaitUntil([&] { return !IsWindow(box); }, 10s));
  EXPECT_TRUE(FocusReaches(programFolder)) << "the focus returns to the edit after the message box";
  TypeText(folder);
  ASSERT_TRUE(WindowDriver::WaitUntil([&] { return WindowDriver::Text(programFolder) == folder; }, 10s));
  Key(VK_RETURN);
  ASSERT_TRUE(wizard.WaitForPage(txAudioTitle));
  EXPECT_TRUE(FocusOnAControl()) << "the edit went away with its page; the focus moved on";

  // Shift+Tab goes back where Tab came from.
  HWND install = wizard.Button(txInstall);
  ASSERT_TRUE(TabTo(install));
  Key(VK_TAB);
  HWND afterInstall = FocusOf(wizard.window);
  EXPECT_NE(afterInstall, install);
  Key(VK_TAB, true);
  EXPECT_EQ(FocusOf(wizard.window), install) << "Shift+Tab";

  Key(VK_SPACE);
  ASSERT_TRUE(wizard.WaitForPage(txFinishTitle, true)) << "Space presses Install";
  EXPECT_TRUE(FocusOnAControl()) << "Install was disabled while it had the focus; the focus moved on";

  // Space ticks off the desktop shortcut; Enter on the check box presses Finish.
  HWND desktop = WindowDriver::FindChild(wizard.window, L"Button", wizard.texts.Text(txCreateDesktopShortcut));
  ASSERT_TRUE(TabTo(desktop));
  ASSERT_EQ(SendMessageW(desktop, BM_GETCHECK, 0, 0), BST_CHECKED);
  Key(VK_SPACE);
  EXPECT_EQ(SendMessageW(desktop, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Key(VK_RETURN);
  EXPECT_EQ(wizard.driver.WaitForExit(30s), 0) << "Enter presses Finish";

  ExpectInstalledFiles();
  ExpectProgramGroup();
  EXPECT_FALSE(FileExists(ShellFolder(L"Desktop") + L"\\" + Product + L".lnk"));
}

}  // namespace
