// The installation engine alone: the worker's thirteen steps (the twelve payload files
// written from this program's own resources, the program group, the COM registration)
// against a plain CopyFile of the same twelve files into the same kind of folder, in
// this one process, taking turns.
//
// Usage: engine_bench.exe PAYLOAD_DIR REPETITIONS
// Output: "engine_ms=..." and "copyfile_ms=..." lines, one per repetition, after one
// round that is not counted (it brings the files into the system's cache).

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PayloadTable.h"
#include "SetupThread.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string FromArg(const char* arg) {
  std::string path(arg);
  if (!path.empty() && path[0] == '/') {  // a Linux path is a path on Wine's Z: drive
    for (auto& c : path)
      if (c == '/') c = '\\';
    path = "Z:" + path;
  }
  return path;
}

std::string ProgramFilesFolder(const std::string& name) {
  char programFiles[MAX_PATH] = {};
  GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH);
  std::string folder = std::string(programFiles) + "\\" + name;
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// Runs the worker to its end; false when it reported a failure.
bool RunWorker(const std::string& targetFolder, HWND window) {
  auto* thread = new TSetupThread;
  thread->TargetFolder = targetFolder;
  thread->NotifyWindow = window;
  thread->Start();
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_APP) return message.wParam == WM_SETUP_DONE;
    DispatchMessageA(&message);
  }
  return false;
}

// When the worker reported its last file step and its program group step.
Clock::time_point filesWritten, groupMade;

// The window the worker reports to: the end of a run is passed on as WM_APP.
LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETUP_STEP) {
    if (wParam == STEP_PROGRAM_GROUP - 1) filesWritten = Clock::now();
    if (wParam == STEP_PROGRAM_GROUP) groupMade = Clock::now();
    return 0;
  }
  if (message == WM_SETUP_DONE || message == WM_SETUP_FAILED) {
    PostMessageA(window, WM_APP, message, 0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool CopyPayload(const std::string& payloadDir, const std::string& targetFolder) {
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    std::string name = std::string(PayloadFiles[i].baseName) + PayloadFiles[i].extension;
    if (!CopyFileA((payloadDir + "\\" + name).c_str(), (targetFolder + "\\" + name).c_str(), FALSE)) return false;
  }
  return true;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: engine_bench.exe PAYLOAD_DIR REPETITIONS\n");
    return 2;
  }
  std::string payloadDir = FromArg(argv[1]);
  int repetitions = atoi(argv[2]);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ReportProc;
  windowClass.lpszClassName = "EngineBenchReport";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "EngineBenchReport", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window) return 2;

  for (int round = 0; round <= repetitions; ++round) {
    // Fresh folders each round, made before the clock starts (the wizard makes its own).
    std::string engineFolder = ProgramFilesFolder("Engine Bench " + std::to_string(round));
    std::string copyFolder = ProgramFilesFolder("CopyFile Bench " + std::to_string(round));
    double engine = 0, copy = 0, files = 0, group = 0, registration = 0;
    for (int turn = 0; turn < 2; ++turn) {  // who goes first alternates
      bool engineTurn = (turn + round) % 2 == 0;
      auto start = Clock::now();
      bool ok = engineTurn ? RunWorker(engineFolder, window) : CopyPayload(payloadDir, copyFolder);
      double elapsed = Milliseconds(start, Clock::now());
      if (!ok) {
        fprintf(stderr, "%s failed\n", engineTurn ? "the worker" : "CopyFile");
        return 1;
      }
      (engineTurn ? engine : copy) = elapsed;
      if (engineTurn) {
        files = Milliseconds(start, filesWritten);
        group = Milliseconds(filesWritten, groupMade);
        registration = elapsed - files - group;
      }
    }
    if (round > 0)
      printf("engine_ms=%.2f\ncopyfile_ms=%.2f\nengine_files_ms=%.2f\nengine_links_ms=%.2f\nengine_com_ms=%.2f\n",
             engine, copy, files, group, registration);
  }
  fflush(stdout);
  return 0;
}
