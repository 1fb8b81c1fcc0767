#include "InstallEngine.h"

#include <windows.h>

#include "ComInit.h"
#include "ComRegistration.h"
#include "FileNames.h"
#include "InstallJournal.h"
#include "Payload.h"
#include "ProductNames.h"
#include "ProductWebsite.h"
#include "SetupError.h"
#include "SetupLog.h"
#include "Sha256.h"
#include "ShellLinks.h"
#include "TUtils.h"

namespace {

// A file held open for reading, shared for reading only, as long as the object lives.
// Taken right after the file was written and closed (a handle that may write would keep the
// library from loading), so it is taken only when the file holds exactly what was written.
class TFileHold {
public:
  TFileHold() = default;
  ~TFileHold() {
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
  }
  TFileHold(const TFileHold&) = delete;
  TFileHold& operator=(const TFileHold&) = delete;
  bool Hold(const std::string& path, const std::string& writtenSha256) {
    FFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return FFile != INVALID_HANDLE_VALUE && !writtenSha256.empty() && FileSha256Hex(FFile) == writtenSha256;
  }

private:
  HANDLE FFile = INVALID_HANDLE_VALUE;
};

}  // namespace

bool TInstallEngine::Run(TInstallProgress& progress) {
  try {
    TComInitialization com;
    return Install(progress);
  } catch (...) {
    // A step that raised, or memory that ran out while the files were written.
    return false;
  }
}

bool TInstallEngine::Install(TInstallProgress& progress) {
  progress.Started();
  bool everyFileWritten = true;
  TFileHold comServerHold;
  for (size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& payload = PayloadFiles[i];
    std::string path = ExtractPayloadFile(payload.baseName, payload.extension);
    everyFileWritten = everyFileWritten && !path.empty();
    switch (payload.role) {
      case prUninstaller: FUninstallerPath = path; break;
      case prComServer:
        FComServerPath = path;
        // The library that is run elevated stays as written until it has registered itself:
        // nobody may replace, change or remove it in between.
        if (!path.empty() && !comServerHold.Hold(path, ResourceSha256(payload.resourceName))) {
          LogLine("Not as written, or not to be held: " + path);
          return false;
        }
        break;
      case prRecorder: FRecorderPath = path; break;
      case prCompanion: break;
    }
    if (payload.step != 0) progress.StepDone(payload.step);
  }
  // A recorder beside libraries of another version is no installation: no links, no
  // registration, and the run fails.
  if (!everyFileWritten) return false;
  // What the uninstaller in this folder will remove.
  if (!WriteInstallRecord(FTargetFolder, FJournal)) return false;
  CreateProgramGroup();
  progress.StepDone(STEP_PROGRAM_GROUP);
  RegisterComServer(FComServerPath);
  progress.StepDone(STEP_COM_REGISTRATION);
  return true;
}

std::string TInstallEngine::ExtractPayloadFile(const std::string& name, const std::string& extension) {
  std::string path = JoinPath(FTargetFolder, name + extension);
  try {
    PrepareNewFile(path, FJournal);
    WriteResourceToNewFile(name, path);
  } catch (const std::exception& error) {
    LogLine("File not written: " + path + " (" + error.what() + ", Windows error " +
            std::to_string(GetLastError()) + ")");
    return {};
  } catch (...) {
    LogLine("File not written: " + path);
    return {};
  }
  LogLine("File written: " + path + " (" + std::to_string(FileSizeOf(path)) + " bytes)");
  return path;
}

void TInstallEngine::CreateProgramGroup() {
  TUtils::CreateProgramGroupShortcut(RecorderLinkName, FRecorderPath, &FJournal);
  TUtils::CreateProgramGroupShortcut(WebsiteLinkName, PRODUCT_WEBSITE, &FJournal);
  TUtils::CreateProgramGroupShortcut(UninstallLinkName, FUninstallerPath, &FJournal);
}

void TInstallEngine::RegisterComServer(const std::string& libraryPath) {
  // The registration as it was, whoever made it, comes back if the installation fails.
  if (!FJournal.WillChangeKey(ComClassKeyW) || !FJournal.WillChangeKey(ComProgIdKeyW))
    throw ESetupError("Cannot write the journal");
  const bool registered = TUtils::RegisterActiveX(libraryPath);
  LogLine("COM registration of " + libraryPath + (registered ? ": done" : ": failed"));
  if (!registered) throw ESetupError("Register ActiveX Error !");
}
