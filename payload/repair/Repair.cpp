// Repair.exe: puts the COM registration of accpal.dll, the library beside it, right again
// by calling the library's own DllRegisterServer.
//
// Switch: /quiet  no message; the exit code tells the result (0 repaired, 1 failed)
#include <windows.h>

#include "PayloadCommon.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  payload::RestrictLibrarySearchToSystemFolder();  // it runs with administrator rights
  const bool quiet = payload::HasSwitch(L"/quiet");
  const HRESULT result =
      payload::CallLibraryExport(payload::JoinPath(payload::OwnFolder(), L"accpal.dll"), "DllRegisterServer");
  if (!quiet) {
    if (result == S_OK)
      MessageBoxW(nullptr, L"Quorvel Palvo Recorder was repaired.", ProductNameW, MB_OK | MB_ICONINFORMATION);
    else
      MessageBoxW(nullptr, L"Quorvel Palvo Recorder could not be repaired. Please install it again.",
                  ProductNameW, MB_OK | MB_ICONERROR);
  }
  return result == S_OK ? 0 : 1;
}
