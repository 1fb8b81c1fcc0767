/*
 * Helpers for setup-engine tests: they find fixture files beside the test executable, make empty
 * scratch folders under C:\rztest, read and write whole files and embedded resources, edit the
 * per-user shell folder values in the registry, and read back the fields of shell links. THolder
 * starts rz_holder.exe, optionally with a file argument, and waits until the holder sets a named
 * ready event or exits. Release sets the quit event. TMessageRecorder records setup messages sent
 * to a message-only window. PumpUntilFinished dispatches those messages until a handle is
 * signalled and a done or failed message has arrived. TTestTarget fills its target with pointers
 * to its own user and folder members.
 */
#include "EngineTestSupport.h"

#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "AnsiText.h"
#include "FileNames.h"
#include "SetupThread.h"

namespace {

// Deletes depth-first, so each subfolder is emptied before it is removed. Failures are ignored, so
// a file that cannot be deleted leaves its folder in place.
void DeleteTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      // Without this skip the recursion would re-enter the folder itself or its parent.
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) DeleteTree(path);
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}
}  // namespace

std::string TestProgramFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text = path;
  // Keeps everything before the last backslash, so C:\t\run.exe becomes C:\t.
  return text.substr(0, text.find_last_of('\\'));
}

std::string FixturePath(const std::string& fileName) {
  return TestProgramFolder() + "\\" + fileName;
}

std::string FreshFolder(const std::string& name) {
  CreateDirectoryA("C:\\rztest", nullptr);
  std::string folder = "C:\\rztest\\" + name;
  // Clearing out what an earlier run left behind means the returned folder always starts empty.
  DeleteTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ResourceBytes(const char* resourceName) {
  // Type 10 is RT_RCDATA. A missing resource yields an empty string.
  HRSRC resource = FindResourceA(nullptr, resourceName, MAKEINTRESOURCEA(10));
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(nullptr, resource);
  return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, resource));
}

void SetShellFolder(const char* valueName, const std::string& folder) {
  HKEY key;
  RegCreateKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  // The size is folder.size() + 1 so that the terminating NUL, which REG_SZ data carries, is
  // stored too.
  RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
}

void DeleteShellFolder(const char* valueName) {
  HKEY key;
  // If the key does not exist there is no value to delete.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, valueName);
  RegCloseKey(key);
}

std::string GetShellFolder(const char* valueName) {
  char value[MAX_PATH] = "";
  DWORD size = sizeof(value);
  // On any failure, including a value that does not fit in MAX_PATH, the result is an empty
  // string.
  if (RegGetValueA(HKEY_CURRENT_USER, ShellFoldersKey, valueName, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return {};
  return value;
}

TLinkInfo ReadShellLink(const std::string& linkPath) {
  TLinkInfo info;
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    // Each byte is widened to one wchar_t.
    std::wstring widePath(linkPath.begin(), linkPath.end());
    if (SUCCEEDED(file->Load(widePath.c_str(), STGM_READ))) {
      char text[1024];
      info.loaded = true;
      // GetPath returns S_FALSE when the link has no path, so only S_OK fills target.
      if (link->GetPath(text, sizeof(text), nullptr, SLGP_RAWPATH) == S_OK) info.target = text;
      if (SUCCEEDED(link->GetDescription(text, sizeof(text)))) info.description = text;
      if (SUCCEEDED(link->GetWorkingDirectory(text, sizeof(text)))) info.workingFolder = text;
      if (SUCCEEDED(link->GetArguments(text, sizeof(text)))) info.arguments = text;
      PIDLIST_ABSOLUTE item = nullptr;
      PWSTR name = nullptr;
      if (SUCCEEDED(link->GetIDList(&item)) && item && SUCCEEDED(SHGetNameFromIDList(item, SIGDN_NORMALDISPLAY, &name))) {
        // Characters outside ASCII become '?', so address is always 7-bit text.
        for (const wchar_t* c = name; *c; ++c) info.address += static_cast<char>(*c < 128 ? *c : '?');
      }
      // Both calls run even when the pointers are null, because CoTaskMemFree ignores null.
      CoTaskMemFree(name);
      CoTaskMemFree(item);
    }
  }
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return info;
}

THolder::THolder(const std::string& heldFile) {
  FReady = CreateEventA(nullptr, TRUE, FALSE, "RzHolderReady");
  FQuit = CreateEventA(nullptr, TRUE, FALSE, "RzHolderQuit");
  // CreateEvent opens an existing event with the same name in whatever state it was left, so both
  // events are reset explicitly.
  ResetEvent(FReady);
  ResetEvent(FQuit);
  std::string commandLine = "\"" + FixturePath("rz_holder.exe") + "\"";
  if (!heldFile.empty()) commandLine += " \"" + heldFile + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &FProcess)) {
    HANDLE waits[] = {FReady, FProcess.hProcess};
    // FHolding is true only when index 0, the ready event, wins the wait. If the holder exits
    // first, or 20 s pass, FHolding stays false.
    FHolding = WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
  }
}

void THolder::Release() {
  SetEvent(FQuit);
  if (FProcess.hProcess) {
    WaitForSingleObject(FProcess.hProcess, 20000);
    CloseHandle(FProcess.hProcess);
    CloseHandle(FProcess.hThread);
    // Zeroing the handles makes a second Release, such as the one in the destructor, skip the
    // close.
    FProcess = {};
  }
  FHolding = false;
}

THolder::~THolder() {
  Release();
  CloseHandle(FReady);
  CloseHandle(FQuit);
}

TMessageRecorder::TMessageRecorder() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "RzMessageRecorder";
  RegisterClassA(&windowClass);
  FWindow = CreateWindowA("RzMessageRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                          nullptr);
  // WindowProc is static and finds its recorder through GWLP_USERDATA. Messages that arrive before
  // this line see null and go to DefWindowProcA.
  SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TMessageRecorder::~TMessageRecorder() {
  DestroyWindow(FWindow);
}

LRESULT CALLBACK TMessageRecorder::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* recorder = reinterpret_cast<TMessageRecorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (recorder && message >= WM_SETUP_STARTED && message <= WM_SETUP_FAILED) {
    // The flag records whether the message came through SendMessage from another thread.
    recorder->FMessages.push_back({message, wParam, lParam, InSendMessage() != FALSE});
    if (recorder->onMessage) recorder->onMessage(message, wParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool TMessageRecorder::Finished() const {
  for (const TRecordedMessage& m : FMessages)
    if (m.message == WM_SETUP_DONE || m.message == WM_SETUP_FAILED) return true;
  return false;
}

bool TMessageRecorder::PumpUntilFinished(HANDLE done, DWORD limitMilliseconds) {
  ULONGLONG deadline = GetTickCount64() + limitMilliseconds;
  bool signalled = false;
  while (GetTickCount64() < deadline) {
    DWORD wait = MsgWaitForMultipleObjects(1, &done, FALSE, 100, QS_ALLINPUT);
    // The signal is latched because the wait reports it only once, while the final setup message
    // may still be queued.
    if (wait == WAIT_OBJECT_0) signalled = true;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Success needs both the signalled handle and a recorded WM_SETUP_DONE or WM_SETUP_FAILED.
    // Otherwise the loop runs until the deadline and returns false.
    if (signalled && Finished()) return true;
  }
  return false;
}

TTestTarget::TTestTarget(const std::string& folder) {
  // && short-circuits, so the folder is not taken when TakeProcessUser fails. FReady is true only
  // when both steps succeed and the folder comes back as fvTrusted.
  FReady = FUser.TakeProcessUser() &&
           FFolder.Take(FullFolderPath(AnsiToWide(folder)), InstallingAccount(false)) == fvTrusted;
  // target points into this object's own members.
  target.programFolder = &FFolder;
  target.user = &FUser;
  target.linkFolders = UserLinkFolders(HKEY_CURRENT_USER);
}
