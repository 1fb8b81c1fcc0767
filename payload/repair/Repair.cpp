// Repair.exe: puts the COM registration of accpal.dll, the library beside it, right again
// by calling the library's own DllRegisterServer.
//
// Switch: /quiet  no message; the exit code tells the result (0 repaired, 1 failed, 2 not an
//                 installation: nothing was loaded)
//
// It runs elevated and loads the library into itself, so a copy of it beside any other
// accpal.dll would run that library with administrator rights. It acts only in a real
// installation, judged as the uninstaller judges it: a program folder that administrators
// alone can change (held to the end), the record the setup wrote there (uninstall.dat), and
// the library that record names, held open, shared for reading only, while it is a plain file
// whose SHA-256 is the recorded one. Anywhere else it loads nothing.
#include <windows.h>

#include <string>
#include <vector>

#include "FolderTrust.h"
#include "InstalledFiles.h"
#include "OpenFile.h"
#include "PayloadCommon.h"
#include "ProgramFolder.h"
#include "WindowsVersion.h"

namespace {

// Exit codes (see README.md).
enum TExitCode {
  ecRepaired = 0,
  ecFailed = 1,
  ecNotInstallation = 2,
};

const wchar_t* const ComServerName = L"accpal.dll";

const wchar_t* const RepairedText = L"Quorvel Palvo Recorder was repaired.";
const wchar_t* const FailedText = L"Quorvel Palvo Recorder could not be repaired. Please install it again.";
const wchar_t* const NotInstallationText =
    L"This repair program is not in a folder Quorvel Palvo Recorder was installed into, or the library there is "
    L"not the one that was installed. Nothing was repaired.\n\n"
    L"Please use Repair.exe in the program folder, or install Quorvel Palvo Recorder again.";

int Finish(bool quiet, int exitCode, const wchar_t* text, UINT icon) {
  if (!quiet) MessageBoxW(nullptr, text, ProductNameW, MB_OK | icon);
  return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  payload::RestrictLibrarySearchToSystemFolder();  // it runs with administrator rights
  const bool quiet = payload::HasSwitch(L"/quiet");
  // What Windows is, not what a compatibility layer of the user's own registry makes it say.
  const TWindowsVersion windows = ReadWindowsVersion();
  const std::wstring programFolder = LongPathOf(payload::OwnFolder());

  // The program folder, judged with every folder above it and held to the end, and its record.
  TProgramFolder held;
  std::vector<TRecordedFile> record;
  TInstallScope scope = isUser;
  if (held.Take(programFolder, InstallingAccount(!windows.VistaOrLater())) != fvTrusted ||
      !ReadInstallRecord(programFolder, record, scope))
    return Finish(quiet, ecNotInstallation, NotInstallationText, MB_ICONWARNING);

  HRESULT result = E_FAIL;
  switch (CallRecordedLibrary(programFolder, record, ComServerName, "DllRegisterServer", payload::CallLibraryExport,
                              result)) {
    case lcCalled:
      if (result != S_OK) return Finish(quiet, ecFailed, FailedText, MB_ICONERROR);
      return Finish(quiet, ecRepaired, RepairedText, MB_ICONINFORMATION);
    case lcMissing:
      return Finish(quiet, ecFailed, FailedText, MB_ICONERROR);
    case lcNotRecorded:
    case lcNotAsRecorded:
      break;
  }
  return Finish(quiet, ecNotInstallation, NotInstallationText, MB_ICONWARNING);
}
