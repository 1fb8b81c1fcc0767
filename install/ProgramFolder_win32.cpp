#include "ProgramFolder.h"

#include "OpenFile.h"
#include "SetupLog.h"
#include "WidePath.h"

TFolderVerdict TProgramFolder::Take(const std::wstring& fullPath, const TInstallingAccount& account) {
  Release();
  if (!IsFullPath(fullPath)) return fvChangeableByOthers;
  if (!OnLocalFixedDisk(fullPath)) {
    LogLine(L"The program folder is not on a local fixed disk: " + fullPath);
    return fvNotLocalDisk;
  }
  const TFolderVerdict verdict = JudgeProgramFolderOnDisk(fullPath, account);
  if (verdict != fvTrusted) return verdict;
  // Shared for reading and writing, never for deletion: nobody removes or renames it now.
  TOpenFile folder(fullPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, true);
  if (!folder.Open() || !folder.NoLink() || !folder.WhereItSays() || !folder.Identity(FVolume, FIndex)) {
    LogLine(L"The program folder cannot be held where its path says: " + fullPath);
    return fvChangeableByOthers;
  }
  FHandle = folder.Detach();
  FPath = fullPath;
  return fvTrusted;
}

bool TProgramFolder::StillWhereItSays() const {
  if (!Held()) return false;
  // The path leads to the very folder that was judged and is held (its volume and index), so
  // whatever way it takes, what is written through it lands there; the final path's check of
  // Take need not be made again (under Wine it cost a millisecond or two per step).
  TOpenFile now(FPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true);
  std::uint64_t volume = 0, index = 0;
  const bool same = now.Open() && now.NoLink() && now.Identity(volume, index) && volume == FVolume && index == FIndex;
  if (!same) LogLine(L"The program folder is no longer the folder that was checked: " + FPath);
  return same;
}

void TProgramFolder::Release() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  FHandle = INVALID_HANDLE_VALUE;
}
