/*
 * Opens files and folders for elevated code without following reparse points, then answers
 * questions about the open object: whether it is a link, whether its final path matches the path
 * given, and its volume and file index. TOpenFile owns one handle and caches the first
 * GetFileInformationByHandle answer until Close, Detach, a move or MarkForDeletion clears
 * FInformationKnown. MarkOpenFileForDeletion closes the handle itself and deletes by path where
 * SetFileInformationByHandle is absent. LongPathOf gives the long form that WhereItSays compares
 * against.
 */
#include "OpenFile.h"

#include "FinalPath.h"
#include "SetupLog.h"

TOpenFile::TOpenFile(const std::wstring& path, DWORD access, DWORD sharing, bool folder) : FPath(path) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all; for a file,
  // FILE_ATTRIBUTE_NORMAL adds nothing with OPEN_EXISTING.
  FHandle = CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL),
                        nullptr);
  FError = FHandle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  // Backup semantics open files too, so a folder request that reached a file, or whose attributes
  // cannot be read, is closed and reported as ERROR_DIRECTORY.
  if (Open() && folder) {
    DWORD attributes = 0;
    if (!Attributes(attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      Close();
      FError = ERROR_DIRECTORY;
    }
  }
}

TOpenFile::~TOpenFile() { Close(); }

TOpenFile::TOpenFile(TOpenFile&& other) noexcept
    : FHandle(other.FHandle),
      FError(other.FError),
      FPath(std::move(other.FPath)),
      FInformation(other.FInformation),
      FInformationKnown(other.FInformationKnown) {
  other.FHandle = INVALID_HANDLE_VALUE;
  other.FInformationKnown = false;
}

TOpenFile& TOpenFile::operator=(TOpenFile&& other) noexcept {
  if (this != &other) {
    // The handle held so far is closed first; the self check keeps a self-move from closing the
    // handle it would keep.
    Close();
    FHandle = other.FHandle;
    FError = other.FError;
    FPath = std::move(other.FPath);
    FInformation = other.FInformation;
    FInformationKnown = other.FInformationKnown;
    other.FHandle = INVALID_HANDLE_VALUE;
    other.FInformationKnown = false;
  }
  return *this;
}

void TOpenFile::Close() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  FHandle = INVALID_HANDLE_VALUE;
  FInformationKnown = false;
}

const BY_HANDLE_FILE_INFORMATION* TOpenFile::Information() const {
  // A failed query leaves FInformationKnown false, so the next call asks again.
  if (!FInformationKnown) FInformationKnown = Open() && GetFileInformationByHandle(FHandle, &FInformation);
  return FInformationKnown ? &FInformation : nullptr;
}

bool TOpenFile::Attributes(DWORD& attributes) const {
  using TGetInformation = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
  // Looked up once per process; where it is null, the full query answers instead.
  static const auto getInformation = reinterpret_cast<TGetInformation>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
  if (!Open()) return false;
  // The attributes alone, where the system can give them alone: GetFileInformationByHandle
  // also looks up the volume's serial number (under Wine half a millisecond).
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!FInformationKnown && getInformation && getInformation(FHandle, FileAttributeTagInfo, &tag, sizeof tag)) {
    attributes = tag.FileAttributes;
    return true;
  }
  const BY_HANDLE_FILE_INFORMATION* information = Information();
  if (!information) return false;
  attributes = information->dwFileAttributes;
  return true;
}

bool TOpenFile::NoLink() const {
  DWORD attributes = 0;
  return Attributes(attributes) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool TOpenFile::WhereItSays() const {
  if (!Open()) return false;
  if (!FinalPathFunction()) return true;
  // A final path is in long form: when it is the path as given, that path was long already.
  const std::wstring finalPath = FinalPathOf(FHandle);
  // For "C:\PROGRA~1\App" the first comparison fails against a final path of "\\?\C:\Program
  // Files\App", and the second, with the long form, succeeds.
  return FinalPathIs(finalPath, FPath) || FinalPathIs(finalPath, LongPathOf(FPath));
}

bool TOpenFile::Identity(std::uint64_t& volume, std::uint64_t& index) const {
  const BY_HANDLE_FILE_INFORMATION* information = Information();
  if (!information) return false;
  volume = information->dwVolumeSerialNumber;
  // Example: nFileIndexHigh 1 and nFileIndexLow 5 give index 0x100000005.
  index = (static_cast<std::uint64_t>(information->nFileIndexHigh) << 32) | information->nFileIndexLow;
  return true;
}

TSetFileInformation SetFileInformationFunction() {
  static const auto setInformation = reinterpret_cast<TSetFileInformation>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
  return setInformation;
}

bool MarkOpenFileForDeletion(HANDLE& handle, const std::wstring& path, TSetFileInformation setInformation) {
  if (handle == INVALID_HANDLE_VALUE) return false;
  if (!setInformation) {
    BY_HANDLE_FILE_INFORMATION information{};
    // Folder or file is read from the handle before it closes, choosing RemoveDirectoryW or
    // DeleteFileW; a handle whose information cannot be read counts as a file.
    const bool folder = GetFileInformationByHandle(handle, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return !path.empty() && (folder ? RemoveDirectoryW(path.c_str()) != FALSE : DeleteFileW(path.c_str()) != FALSE);
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  return setInformation(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

bool TOpenFile::MarkForDeletion() {
  if (!Open()) return false;
  // The path without SetFileInformationByHandle closes FHandle through the reference, so the cache
  // is dropped first.
  FInformationKnown = false;
  return MarkOpenFileForDeletion(FHandle, FPath, SetFileInformationFunction());
}

std::wstring LongPathOf(const std::wstring& path) {
  if (path.empty()) return path;
  // GetLongPathNameW returns the length without the terminator on success and the size needed,
  // terminator included, when the buffer is too small: a length below the size means done,
  // otherwise the buffer grows and the call repeats.
  std::wstring result(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetLongPathNameW(path.c_str(), &result[0], static_cast<DWORD>(result.size()));
    if (length == 0) break;
    if (length < result.size()) {
      result.resize(length);
      return result;
    }
    result.resize(length);
  }
  // When the path cannot be made long because its end is missing, its parent is made long and the
  // last part kept: "C:\PROGRA~1\New" becomes the long form of "C:\PROGRA~1" plus "\New".
  const std::wstring::size_type slash = path.find_last_of(L'\\');
  // A backslash before index 3 belongs to a root such as "C:\", and a trailing one leaves no last
  // part; both end the recursion with the path as given.
  if (slash == std::wstring::npos || slash + 1 >= path.size() || slash < 3) return path;
  return LongPathOf(path.substr(0, slash)) + path.substr(slash);
}
