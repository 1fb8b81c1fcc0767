#pragma once
// Files and folders opened as elevated code must open what others can change: the file or
// folder itself, never what a link, junction or mount point on it leads to, and only when it
// lies where its path says (its final path is the path, in its long form). Header and source
// are the setup's and the uninstaller's alike.
#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <string>

class TOpenFile {
public:
  TOpenFile() = default;
  // Opens `path` (a file, or with `folder` a folder) with the access and sharing given,
  // FILE_FLAG_OPEN_REPARSE_POINT always.
  TOpenFile(const std::wstring& path, DWORD access, DWORD sharing, bool folder = false);
  ~TOpenFile();
  TOpenFile(TOpenFile&& other) noexcept;
  TOpenFile& operator=(TOpenFile&& other) noexcept;
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;

  bool Open() const { return FHandle != INVALID_HANDLE_VALUE; }
  // Not opened because there is nothing of that name.
  bool Missing() const { return !Open() && (FError == ERROR_FILE_NOT_FOUND || FError == ERROR_PATH_NOT_FOUND); }
  DWORD Error() const { return FError; }
  HANDLE Handle() const { return FHandle; }
  // The handle is the caller's from now on.
  HANDLE Detach() {
    HANDLE handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    FInformationKnown = false;
    return handle;
  }
  void Close();

  // A file or folder of its own: no reparse point (link, junction, mount point).
  bool NoLink() const;
  // It lies where its path says: its final path is the path given (long form, any letter
  // case). Where the system cannot say (Windows XP, which knows no elevation) it does.
  bool WhereItSays() const;
  // The volume and the file's number there: the same object, whatever its name now.
  bool Identity(std::uint64_t& volume, std::uint64_t& index) const;
  // Marks it for deletion when its handle closes (opened with DELETE); a folder only when empty.
  bool MarkForDeletion();

private:
  // What the system says of the open object, asked once: under Wine each question costs about
  // a millisecond (it looks up the volume too).
  const BY_HANDLE_FILE_INFORMATION* Information() const;
  bool Attributes(DWORD& attributes) const;

  HANDLE FHandle = INVALID_HANDLE_VALUE;
  DWORD FError = ERROR_SUCCESS;
  std::wstring FPath;
  mutable BY_HANDLE_FILE_INFORMATION FInformation{};
  mutable bool FInformationKnown = false;
};

// The system's SetFileInformationByHandle; null on Windows XP, which came before it.
using TSetFileInformation = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
TSetFileInformation SetFileInformationFunction();
// Marks the open file or folder (opened with DELETE) for deletion when its handle closes. Without
// `setInformation` (Windows XP) the handle is closed and the path deleted: XP knows no elevation,
// so no unelevated process of the user races the elevated one between the two. A folder only when
// empty.
bool MarkOpenFileForDeletion(HANDLE& handle, const std::wstring& path, TSetFileInformation setInformation);

// A path with its short (8.3) names written out long; a path whose end is missing keeps it.
std::wstring LongPathOf(const std::wstring& path);
#endif
