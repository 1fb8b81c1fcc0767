#include "Payload.h"

#include "AnsiText.h"
#include "FileNames.h"
#include "InstallRecord.h"
#include "PayloadTable.h"
#include "SetupLog.h"
#include "Sha256.h"
#include "SetupError.h"
#include "TUtils.h"

#include <map>
#include <vector>

namespace {

// Creates a file of a name no other file has in the folder ("~rz" and a number, ".tmp": no
// payload file is called so), open for writing. INVALID_HANDLE_VALUE when the folder is
// missing or refuses new files.
HANDLE CreateNewFileIn(const std::string& folder, std::string& path) {
  static LONG counter = 0;
  const DWORD seed = GetCurrentProcessId() * 0x10001u ^ GetTickCount();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    wsprintfA(name, "~rz%08lX.tmp", static_cast<unsigned long>(seed + InterlockedIncrement(&counter)));
    path = JoinPath(folder, name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes in pieces of at most 1 MiB: under Wine, one write of a large buffer from the
// program's image took several times as long as the same bytes in pieces (measured with
// 128 MiB of payload by bench/engine_bench.cpp).
bool WriteAll(HANDLE file, const char* data, DWORD size) {
  const DWORD Piece = 1u << 20;
  DWORD done = 0;
  while (done < size) {
    DWORD written = 0;
    const DWORD count = size - done < Piece ? size - done : Piece;
    if (!WriteFile(file, data + done, count, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// The bytes of one RCDATA resource of this program; raises ESetupError when there is none or
// it cannot be read.
void ResourceData(const std::string& resourceName, const char*& data, DWORD& size) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC resource = FindResourceA(module, resourceName.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (resource == nullptr) throw ESetupError("Resource not found: " + resourceName);
  size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (data == nullptr && size != 0) throw ESetupError("Resource not readable: " + resourceName);
}

// Writes the bytes to `path`, where no file may be; a file written in part goes again.
void WriteNewFile(const std::string& path, const char* data, DWORD size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw ESetupError("Cannot create file: " + path);
  const bool written = WriteAll(file, data, size) && FlushFileBuffers(file);
  if (!CloseHandle(file) || !written) {
    DeleteFileA(path.c_str());
    throw ESetupError("Cannot write file: " + path);
  }
}

// Writes the bytes to a new file beside `filePath`, which then replaces it in one step.
void WriteFileInPlace(const std::string& filePath, const char* data, DWORD size) {
  // Creating over a read-only file is refused on Windows; renaming over one is not
  // everywhere, so ask first.
  DWORD attributes = GetFileAttributesA(filePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw ESetupError("Cannot create file: " + filePath);

  // The new file goes beside the target, so the final rename stays on one volume.
  std::string newFile;
  HANDLE file = CreateNewFileIn(FolderOfFile(filePath), newFile);
  if (file == INVALID_HANDLE_VALUE) throw ESetupError("Cannot create file: " + filePath);
  const bool written = WriteAll(file, data, size);
  if (!CloseHandle(file) || !written) {
    DeleteFileA(newFile.c_str());
    throw ESetupError("Cannot write file: " + filePath);
  }
  // Fails while another process holds the target open without sharing; the target then
  // keeps its old bytes.
  if (!MoveFileExA(newFile.c_str(), filePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(newFile.c_str());
    throw ESetupError("Cannot replace file: " + filePath);
  }
}

}  // namespace

// Writes one data resource of this program, byte for byte, to a file. The folder is
// not created here: the wizard has made the program folder before the worker runs.
//
// The bytes go to a new file beside the target first, which then replaces the target in
// one step, so a write that fails midway (a full disk) leaves the old file as it was, or
// no file, and never a truncated one.
void TUtils::SaveResourceToFile(const std::string& resourceName, const std::string& filePath) {
  const char* data = nullptr;
  DWORD size = 0;
  ResourceData(resourceName, data, size);
  WriteFileInPlace(filePath, data, size);
}

void WriteResourceToNewFile(const std::string& resourceName, const std::string& path) {
  const char* data = nullptr;
  DWORD size = 0;
  ResourceData(resourceName, data, size);
  WriteNewFile(path, data, size);
}

void WriteBytesToNewFile(const std::string& path, const std::string& bytes) {
  WriteNewFile(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The SHA-256 of a payload resource, made once per process: the check at start and the
// record of the installation need the same digests, and a resource never changes in the
// image. Empty when the resource is missing or cannot be hashed.
std::string ResourceSha256(const std::string& resourceName) {
  struct TKnownHashes {
    TKnownHashes() { InitializeCriticalSection(&guard); }
    CRITICAL_SECTION guard;
    std::map<std::string, std::string> hashes;
  };
  static TKnownHashes known;
  struct TLocked {  // left however the block ends (a map that cannot grow raises)
    explicit TLocked(CRITICAL_SECTION& guard) : FGuard(guard) { EnterCriticalSection(&FGuard); }
    ~TLocked() { LeaveCriticalSection(&FGuard); }
    CRITICAL_SECTION& FGuard;
  } locked(known.guard);
  std::string& hash = known.hashes[resourceName];
  if (hash.empty()) {
    try {
      const char* data = nullptr;
      DWORD size = 0;
      ResourceData(resourceName, data, size);
      hash = Sha256Hex(data, size);
    } catch (const std::exception&) {
    }
  }
  return hash;
}

std::string InstallRecordText(TInstallScope scope) {
  std::vector<TRecordedFile> files;
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& payload = PayloadFiles[i];
    const std::string hash = ResourceSha256(payload.resourceName);
    if (hash.empty()) throw ESetupError(std::string("No SHA-256 of ") + payload.resourceName);
    files.push_back({AnsiToWide(std::string(payload.baseName) + payload.extension), hash});
  }
  return FormatInstallRecord(files, scope);
}

bool PayloadIsIntact(const TPayloadHash* hashes, std::size_t count) {
  bool intact = count == PayloadFileCount;
  for (std::size_t i = 0; i < count; ++i) {
    if (ResourceSha256(hashes[i].resourceName) != hashes[i].sha256) {
      LogLine(std::string("Damaged payload resource: ") + hashes[i].resourceName);
      intact = false;
    }
  }
  return intact;
}
