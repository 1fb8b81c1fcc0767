#include "SetupThread.h"

#include "ComInit.h"
#include "ComRegistration.h"
#include "FileNames.h"
#include "Payload.h"
#include "ProductNames.h"
#include "ProductWebsite.h"
#include "SetupLog.h"
#include "SetupError.h"
#include "ShellLinks.h"
#include "TUtils.h"

TSetupThread::TSetupThread() {
  FreeOnTerminate = true;
}

void TSetupThread::Start() {
  Notify(WM_SETUP_STARTED, 0);
  if (Resume()) return;
  // The run never begins: its last word comes from here, and so does the freeing.
  Notify(WM_SETUP_FAILED, 1);
  delete this;
}

void TSetupThread::Notify(UINT message, WPARAM wParam) {
  SendMessageA(NotifyWindow, message, wParam, 0);
}

void TSetupThread::Execute() {
  if (Install())
    Notify(WM_SETUP_DONE, 0);
  else
    Notify(WM_SETUP_FAILED, 1);  // the window shows its own text; the reason is not passed on
}

namespace {

// A file held open for reading, shared for reading only, as long as the object lives.
class TFileHold {
public:
  TFileHold() = default;
  ~TFileHold() {
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
  }
  TFileHold(const TFileHold&) = delete;
  TFileHold& operator=(const TFileHold&) = delete;
  bool Hold(const std::string& path) {
    FFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    return FFile != INVALID_HANDLE_VALUE;
  }

private:
  HANDLE FFile = INVALID_HANDLE_VALUE;
};

}  // namespace

bool TSetupThread::Install() {
  try {
    TComInitialization com;
    Notify(WM_SETUP_STARTED, 0);
    bool everyFileWritten = true;
    TFileHold comServerHold;
    for (size_t i = 0; i < PayloadFileCount; ++i) {
      const TPayloadFile& payload = PayloadFiles[i];
      std::string path = ExtractPayloadFile(payload.baseName, payload.extension);
      everyFileWritten = everyFileWritten && !path.empty();
      switch (payload.role) {
        case prUninstaller: UninstallerPath = path; break;
        case prComServer:
          ComServerPath = path;
          // The library that is run elevated stays as written until it has registered itself:
          // nobody may replace, change or remove it in between.
          if (!path.empty() && !comServerHold.Hold(path)) return false;
          break;
        case prRecorder: RecorderPath = path; break;
        case prCompanion: break;
      }
      if (payload.step != 0) Notify(WM_SETUP_STEP, payload.step);
    }
    // A recorder beside libraries of another version is no installation: no links, no
    // registration, and the run fails.
    if (!everyFileWritten) return false;
    // What the uninstaller in this folder will remove.
    if (!WriteInstallRecord(TargetFolder)) return false;
    CreateProgramGroup();
    Notify(WM_SETUP_STEP, STEP_PROGRAM_GROUP);
    RegisterComServer(ComServerPath);
    Notify(WM_SETUP_STEP, STEP_COM_REGISTRATION);
    return true;
  } catch (...) {
    // A step that raised, or memory that ran out while the files were written.
    return false;
  }
}

std::string TSetupThread::ExtractPayloadFile(const std::string& name, const std::string& extension) {
  std::string path = JoinPath(TargetFolder, name + extension);
  try {
    TUtils::SaveResourceToFile(name, path);
  } catch (const std::exception& error) {
    LogLine("File not written: " + path + " (" + error.what() + ", Windows error " +
            std::to_string(GetLastError()) + ")");
    return {};  // a file that cannot be written never stops the installation
  } catch (...) {
    LogLine("File not written: " + path);
    return {};
  }
  LogLine("File written: " + path + " (" + std::to_string(FileSizeOf(path)) + " bytes)");
  return path;
}

void TSetupThread::CreateProgramGroup() {
  TUtils::CreateProgramGroupShortcut(RecorderLinkName, RecorderPath);
  TUtils::CreateProgramGroupShortcut(WebsiteLinkName, PRODUCT_WEBSITE);
  TUtils::CreateProgramGroupShortcut(UninstallLinkName, UninstallerPath);
}

void TSetupThread::RegisterComServer(const std::string& libraryPath) {
  const bool registered = TUtils::RegisterActiveX(libraryPath);
  LogLine("COM registration of " + libraryPath + (registered ? ": done" : ": failed"));
  if (!registered) throw ESetupError("Register ActiveX Error !");
}
