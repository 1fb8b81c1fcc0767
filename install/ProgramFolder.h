#pragma once
// The program folder of an elevated installation, judged (FolderTrust.h) and held from its
// check to the end of the run, in the setup and in the uninstaller: open without sharing its
// deletion, so that it can be neither removed nor renamed, and checked again to be the folder
// its path leads to before anything is written there (a parent renamed and another made in its
// place gets nothing).
#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <string>

#include "FolderTrust.h"

class TProgramFolder {
public:
  TProgramFolder() = default;
  ~TProgramFolder() { Release(); }
  TProgramFolder(const TProgramFolder&) = delete;
  TProgramFolder& operator=(const TProgramFolder&) = delete;

  // Judges the folder (a full path, WidePath.h) and every folder above it and holds it; a
  // verdict other than fvTrusted holds nothing.
  TFolderVerdict Take(const std::wstring& fullPath, const TInstallingAccount& account);
  bool Held() const { return FHandle != INVALID_HANDLE_VALUE; }
  const std::wstring& Path() const { return FPath; }
  // Whether the path still leads to the folder held, and it lies where its path says.
  bool StillWhereItSays() const;
  // Lets the folder go (before it is removed).
  void Release();

private:
  HANDLE FHandle = INVALID_HANDLE_VALUE;
  std::wstring FPath;
  std::uint64_t FVolume = 0, FIndex = 0;
};
#endif
