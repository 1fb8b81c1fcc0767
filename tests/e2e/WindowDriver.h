#pragma once
// Drives another process's windows the way a person would: finds windows by what they
// show, clicks buttons, answers message boxes, types into edits, and waits with deadlines.
// Clicks that may open a modal box are posted, never sent, so the driver never blocks.

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct WindowInfo {
  HWND handle = nullptr;
  std::wstring className;
  std::wstring text;
  RECT rect{};  // in screen coordinates
  bool visible = false;
  bool enabled = false;
};

class WindowDriver {
public:
  using Clock = std::chrono::steady_clock;

  // Starts a program; `environment` entries NAME=VALUE are added to this process's environment.
  bool Launch(const std::wstring& exePath, const std::vector<std::wstring>& environment = {},
              const std::wstring& arguments = {});
  // Starts a program with exactly this command line; nullptr passes none, as many launchers do.
  bool LaunchRaw(const std::wstring& exePath, const wchar_t* commandLine);
  // Starts a program with a token of its own (a user's rights).
  bool LaunchAs(HANDLE primaryToken, const std::wstring& exePath, const std::wstring& arguments = {});
  // Waits for the program to end; returns its exit code, or -1 on timeout.
  int WaitForExit(std::chrono::milliseconds timeout);
  void Terminate();
  DWORD ProcessId() const { return processId_; }
  bool Running() const;
  // Started, and ended since.
  bool Ended() const;

  // The first visible top-level window of the process whose class is not a message box's.
  HWND WaitForMainWindow(std::chrono::milliseconds timeout);
  // A visible message box (dialog class "#32770") of the process.
  HWND WaitForMessageBox(std::chrono::milliseconds timeout);
  HWND FindMessageBox() const;
  // The text of a message box (its static text control).
  static std::wstring MessageBoxText(HWND box);
  // Presses a message box button by its ID (IDOK, IDCANCEL, IDRETRY, ...).
  static bool PressMessageBoxButton(HWND box, int buttonId);

  static std::vector<WindowInfo> Children(HWND parent);
  static std::wstring Text(HWND window);
  static WindowInfo Info(HWND window);
  // A visible child window of the given class whose text is exactly `text`.
  static HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text);
  // Visible children of a class, ordered top to bottom, then left to right.
  static std::vector<WindowInfo> VisibleChildren(HWND parent, const std::wstring& className);

  // Posts a click to a button (returns at once).
  static void Click(HWND button);
  static void SetText(HWND edit, const std::wstring& text);

  // Polls `condition` until it holds or the time is up.
  static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(50));

  // Holds every thread of the process but one (its window thread) so that a passing
  // state, such as a progress page, stays on screen for a picture; Resume lets them go.
  std::vector<HANDLE> SuspendAllThreadsBut(DWORD keptThreadId) const;
  static void Resume(std::vector<HANDLE>& threads);

  // Tree views of another process: item texts are read through memory lent in that process,
  // since the system does not carry tree-view pointers across processes.
  static std::wstring TreeItemText(HWND tree, HTREEITEM item);
  static std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent);  // expands `parent`

  // Saves a picture of a window (with its frame) as a 24-bit BMP file.
  static bool SaveScreenshot(HWND window, const std::wstring& bmpPath);

  ~WindowDriver();

private:
  PROCESS_INFORMATION process_{};
  DWORD processId_ = 0;
};
