#pragma once
// The record of an installation as the setup writes it into the program folder (the files there
// with their SHA-256), for the tests of the programs that act only on a recorded installation:
// the uninstaller and Repair.exe.
#include <windows.h>

#include <string>
#include <vector>

#include "InstallRecord.h"
#include "Sha256.h"

inline std::string Sha256OfFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const std::string hash = FileSha256Hex(file);
  CloseHandle(file);
  return hash;
}

// A file of the folder as the setup records it.
inline TRecordedFile Recorded(const std::wstring& folder, const std::wstring& name) {
  return {name, Sha256OfFile(folder + L"\\" + name)};
}

inline bool WriteRecord(const std::wstring& folder, const std::vector<TRecordedFile>& files) {
  const std::string text = FormatInstallRecord(files, isUser);
  HANDLE file = CreateFileW((folder + L"\\uninstall.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  return CloseHandle(file) && ok;
}

// The record of the named files of the folder, each as it is now.
inline bool WriteRecord(const std::wstring& folder, const std::vector<std::wstring>& names) {
  std::vector<TRecordedFile> files;
  for (const std::wstring& name : names) files.push_back(Recorded(folder, name));
  return WriteRecord(folder, files);
}
