#pragma once
// Helpers of the engine's Windows tests: fixture programs, files, registry, links and a
// window that records the worker's messages.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Folder of the running test program; the fixture programs are built beside it.
std::string TestProgramFolder();
std::string FixturePath(const std::string& fileName);

// An empty folder of that name under C:\rztest (made fresh for every call).
std::string FreshFolder(const std::string& name);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);

// The bytes of one RT_RCDATA resource of the test program.
std::string ResourceBytes(const char* resourceName);

// The current user's "Shell Folders" values.
void SetShellFolder(const char* valueName, const std::string& folder);
void DeleteShellFolder(const char* valueName);
std::string GetShellFolder(const char* valueName);

struct TLinkInfo {
  bool loaded = false;
  std::string target;
  std::string description;
  std::string workingFolder;
  std::string arguments;
  std::string address;  // what the link's item is called: the web address of a link to one
};
TLinkInfo ReadShellLink(const std::string& linkPath);

// Runs fixtures/holder.cpp: holds a file (path given) or the recorder mutex (no path)
// until Release or destruction.
class THolder {
public:
  explicit THolder(const std::string& heldFile = "");
  ~THolder();
  bool Holding() const { return FHolding; }
  void Release();  // lets the holder go and waits until it has ended

private:
  HANDLE FReady, FQuit;
  PROCESS_INFORMATION FProcess{};
  bool FHolding = false;
};

// A message-only window that records the worker's messages.
struct TRecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool fromOtherThread;
};

class TMessageRecorder {
public:
  TMessageRecorder();
  ~TMessageRecorder();
  HWND Window() const { return FWindow; }
  const std::vector<TRecordedMessage>& Messages() const { return FMessages; }
  // Runs while the worker waits for the message to be handled.
  std::function<void(UINT message, WPARAM wParam)> onMessage;
  bool Finished() const;  // WM_SETUP_DONE or WM_SETUP_FAILED arrived
  // Processes messages until `done` is signalled and the run has finished, or the limit.
  bool PumpUntilFinished(HANDLE done, DWORD limitMilliseconds);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND FWindow = nullptr;
  std::vector<TRecordedMessage> FMessages;
};

#include "InstallEngine.h"

// What an engine test installs for: the folder (made full, judged and held) and this process's
// user, with the user's link folders; no settings.
class TTestTarget {
public:
  explicit TTestTarget(const std::string& folder);
  TTestTarget(const TTestTarget&) = delete;
  TTestTarget& operator=(const TTestTarget&) = delete;
  bool Ready() const { return FReady; }
  TInstallTarget target;

private:
  TProgramFolder FFolder;
  TUserAccount FUser;
  bool FReady = false;
};
