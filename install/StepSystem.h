#pragma once
// The system as steps see it (InstallStep.h), on Windows: files and folders through handles
// that follow no link and only where they lie where their paths say; the machine's registry
// keys and the users' (HKEY_USERS\<SID>); the value of the deletions queued for the next start
// of Windows.
#ifdef _WIN32
#include "InstallStep.h"

class TWindowsStepSystem : public TStepSystem {
public:
  bool FileExists(const std::wstring& path) override;
  bool RemoveFile(const std::wstring& path) override;
  void RemoveFileLater(const std::wstring& path) override;
  bool RenameFile(const std::wstring& from, const std::wstring& to) override;
  bool FolderExists(const std::wstring& path) override;
  bool MakeFolder(const std::wstring& path) override;
  void RemoveFolderIfEmpty(const std::wstring& path) override;
  bool ReadKey(const TKeyPlace& place, const std::wstring& path, TKeySnapshot& snapshot) override;
  bool RestoreKey(const TKeyPlace& place, const std::wstring& path, const TKeySnapshot& snapshot) override;
  bool ReadPendingOperations(std::wstring& multiString) override;
  bool WritePendingOperations(const std::wstring& multiString) override;
};

// Reads a key's values and subkeys (at most MaxSnapshotDepth deep) into a tree, and writes
// a tree into a key; for the steps and the tests.
#include <windows.h>
bool ReadRegistryTree(HKEY key, TRegistryTree& tree, int depth = 0);
bool WriteRegistryTree(HKEY key, const TRegistryTree& tree);
#endif
