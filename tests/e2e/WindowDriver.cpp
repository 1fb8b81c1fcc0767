/*
 * Starts a program under test and works its windows from outside its process. A WindowDriver owns
 * one launched process: a Launch call fills process_ and processId_, and the window searches,
 * Running, Ended and SuspendAllThreadsBut all rely on that process ID. The static helpers act on
 * any window handle through window messages. Clicks are posted while text is sent. Tree-view text
 * is read through memory allocated in the tree's own process. Every wait goes through WaitUntil,
 * which polls a condition until a deadline.
 */
#include "WindowDriver.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <thread>

namespace {

// Carries the process ID into the EnumWindows callback through its LPARAM and collects the
// matching windows.
struct WindowSearch {
  DWORD processId;
  std::vector<HWND> found;
};

// Returns TRUE every time so that enumeration covers all top-level windows; only visible windows
// of the searched process are kept.
BOOL CALLBACK CollectVisibleWindowOfProcess(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// EnumChildWindows reports every descendant, not just direct children, and this keeps all of them,
// hidden ones included.
BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  WindowSearch search{processId, {}};
  EnumWindows(CollectVisibleWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Class names longer than 255 characters are cut off; GetClassNameW always terminates the buffer.
std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

}  // namespace

// Only closes the handles: a process still running when the driver is destroyed keeps running.
WindowDriver::~WindowDriver() {
  if (process_.hProcess) {
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
}

bool WindowDriver::Launch(const std::wstring& exePath, const std::vector<std::wstring>& environment,
                          const std::wstring& arguments) {
  // Variables are set on this process, and the child inherits them because CreateProcessW gets a
  // null environment; they also stay set for every later launch from this process.
  for (const auto& entry : environment) {
    auto eq = entry.find(L'=');
    SetEnvironmentVariableW(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str());
  }
  // The path is quoted so that spaces in it do not split the program name.
  std::wstring commandLine = L"\"" + exePath + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  return LaunchRaw(exePath, commandLine.c_str());
}

bool WindowDriver::LaunchRaw(const std::wstring& exePath, const wchar_t* commandLine) {
  // A writable copy is made because CreateProcessW may modify the command line; a null command
  // line is passed on as null.
  std::wstring line = commandLine ? commandLine : L"";  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exePath.c_str(), commandLine ? &line[0] : nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process_))
    return false;
  processId_ = process_.dwProcessId;
  return true;
}

// The token must be a primary token. No environment entries are applied on this path.
bool WindowDriver::LaunchAs(HANDLE primaryToken, const std::wstring& exePath, const std::wstring& arguments) {
  std::wstring line = L"\"" + exePath + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessAsUserW(primaryToken, exePath.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_))
    return false;
  processId_ = process_.dwProcessId;
  return true;
}

// A zero-timeout wait: WAIT_TIMEOUT means the process handle is not yet signalled. The result is
// false before any launch.
bool WindowDriver::Running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

// Returns -1 both when nothing was launched and when the wait times out or fails.
int WindowDriver::WaitForExit(std::chrono::milliseconds timeout) {
  if (!process_.hProcess) return -1;
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<int>(code);
}

void WindowDriver::Terminate() {
  if (Running()) {
    // Exit code 1; the wait of up to five seconds lets callers see the process as ended
    // afterwards.
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
}

// A process that has ended shows no window any more: a wait for one ends then, and says so
// (Ended()), rather than running out its time as if the program were only slow.
bool WindowDriver::Ended() const { return process_.hProcess && !Running(); }

HWND WindowDriver::WaitForMainWindow(std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // found is overwritten on each match, so the result is the last non-dialog window in
        // EnumWindows order.
        for (HWND w : TopLevelWindowsOf(processId_))
          if (ClassOf(w) != L"#32770") found = w;
        // Stops early once the process has ended; the result is then nullptr, the same as on a
        // timeout.
        return found != nullptr || Ended();
      },
      timeout);
  return found;
}

HWND WindowDriver::FindMessageBox() const {
  for (HWND w : TopLevelWindowsOf(processId_))
    if (ClassOf(w) == L"#32770") return w;
  return nullptr;
}

HWND WindowDriver::WaitForMessageBox(std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  // The assignment inside the condition keeps the handle from the last poll for the return value.
  WaitUntil([&] { return (found = FindMessageBox()) != nullptr || Ended(); }, timeout);
  return found;
}

std::wstring WindowDriver::MessageBoxText(HWND box) {
  // The message text is the static control with ID 0xFFFF; icons are statics without text.
  for (const auto& child : Children(box))
    if (child.className == L"Static" && GetDlgCtrlID(child.handle) == 0xFFFF && !child.text.empty())
      return child.text;
  // Empty when no static control has that ID and text.
  return {};
}

bool WindowDriver::PressMessageBoxButton(HWND box, int buttonId) {
  // Fails when the box has no button with that ID, for example IDRETRY on an OK-only box.
  HWND button = GetDlgItem(box, buttonId);
  if (!button) return false;
  Click(button);
  return true;
}

std::vector<WindowInfo> WindowDriver::Children(HWND parent) {
  std::vector<HWND> handles;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&handles));
  std::vector<WindowInfo> children;
  // Each Info sends messages to the window, so a hung owner process blocks this call.
  for (HWND h : handles) children.push_back(Info(h));
  return children;
}

std::wstring WindowDriver::Text(HWND window) {
  // WM_GETTEXT works across processes for every control kind.
  LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra character for the terminator that WM_GETTEXT writes.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // Trimming to the copied count drops the terminator, and also any shortfall if the text shrank
  // between the two messages.
  text.resize(static_cast<size_t>(copied));
  return text;
}

WindowInfo WindowDriver::Info(HWND window) {
  WindowInfo info;
  info.handle = window;
  info.className = ClassOf(window);
  info.text = Text(window);
  GetWindowRect(window, &info.rect);
  info.visible = IsWindowVisible(window);
  info.enabled = IsWindowEnabled(window);
  return info;
}

HWND WindowDriver::FindChild(HWND parent, const std::wstring& className, const std::wstring& text) {
  for (const auto& child : Children(parent))
    if (child.visible && child.className == className && child.text == text) return child.handle;
  return nullptr;
}

std::vector<WindowInfo> WindowDriver::VisibleChildren(HWND parent, const std::wstring& className) {
  std::vector<WindowInfo> found;
  for (const auto& child : Children(parent))
    if (child.visible && _wcsicmp(child.className.c_str(), className.c_str()) == 0) found.push_back(child);
  std::sort(found.begin(), found.end(), [](const WindowInfo& a, const WindowInfo& b) {
    // Orders by screen top, then left: buttons at (top 100, left 300) and (top 100, left 200) come
    // out with left 200 first.
    return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
  });
  return found;
}

// Posting means a modal box opened by the click cannot block the driver's thread.
void WindowDriver::Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void WindowDriver::SetText(HWND edit, const std::wstring& text) {
  // Sent, not posted, so the edit holds the text when this returns.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool WindowDriver::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds interval) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // The condition is checked before each deadline test, so a condition that is already true
    // returns at once. With 100 ms and a 50 ms interval, checks run at about 0, 50 and 100 ms
    // before false is returned.
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

std::vector<HANDLE> WindowDriver::SuspendAllThreadsBut(DWORD keptThreadId) const {
  std::vector<HANDLE> suspended;
  // The snapshot lists the threads of every process; the loop filters them by owner. Threads
  // created after it are not suspended.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return suspended;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId_ || entry.th32ThreadID == keptThreadId) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    // SuspendThread returns (DWORD)-1 on failure; that thread's handle is closed instead of
    // returned.
    if (SuspendThread(thread) != static_cast<DWORD>(-1))
      suspended.push_back(thread);
    else
      CloseHandle(thread);
  }
  CloseHandle(snapshot);
  // The caller owns these handles and must pass them to Resume, which closes them.
  return suspended;
}

void WindowDriver::Resume(std::vector<HANDLE>& threads) {
  for (HANDLE thread : threads) {
    // Each thread was suspended once, so one ResumeThread undoes it.
    ResumeThread(thread);
    CloseHandle(thread);
  }
  // Cleared so that a second Resume on the same vector does nothing.
  threads.clear();
}

std::wstring WindowDriver::TreeItemText(HWND tree, HTREEITEM item) {
  DWORD owner = 0;
  GetWindowThreadProcessId(tree, &owner);
  // TVM_GETITEMW takes a pointer that must be valid in the tree's process, hence memory allocated
  // there.
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
  if (!process) return {};
  constexpr size_t Chars = 260;
  // One block in the tree's process: the item structure, then its text buffer.
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + Chars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  std::wstring text;
  if (remote) {
    TVITEMW request{};
    request.mask = TVIF_TEXT;
    request.hItem = item;
    // An address in the tree's process, not in this one.
    request.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
    request.cchTextMax = Chars;
    wchar_t buffer[Chars] = {};
    if (WriteProcessMemory(process, remote, &request, sizeof request, nullptr) &&
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) &&
        ReadProcessMemory(process, remote + sizeof(TVITEMW), buffer, sizeof buffer, nullptr)) {
      // Forces termination in case the text filled the whole buffer.
      buffer[Chars - 1] = 0;
      text = buffer;
    }
    // Freed whether or not the read succeeded; any failure leaves the text empty.
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return text;
}

std::vector<HTREEITEM> WindowDriver::TreeChildren(HWND tree, HTREEITEM parent) {
  // Leaves `parent` expanded on screen.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
  std::vector<HTREEITEM> children;
  auto child = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
  // TVGN_CHILD gives the first child and TVGN_NEXT each sibling until null, so only direct
  // children are listed.
  for (; child; child = reinterpret_cast<HTREEITEM>(
                    SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
    children.push_back(child);
  return children;
}

bool WindowDriver::SaveScreenshot(HWND window, const std::wstring& bmpPath) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Copies from the screen, so anything covering the window appears in the picture.
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // Makes sure the GDI drawing has reached the DIB bits before they are read through the pointer.
  GdiFlush();
  // The old bitmap is selected back so that the section can be deleted later.
  SelectObject(memory, old);

  // Rows are padded to four bytes: a width of 101 gives 303 bytes, rounded up to 304.
  DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u);
  DWORD imageSize = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  // A 24-bit image has no palette, so the pixels follow the two headers directly.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageSize;
  bool ok = false;
  HANDLE out = CreateFileW(bmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    // The writes stop at the first failure; the byte counts written are not checked.
    ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
         WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
         WriteFile(out, bits, imageSize, &written, nullptr);
    CloseHandle(out);
  }
  // Runs on both outcomes, so the GDI objects are released even when the file could not be
  // written.
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}
