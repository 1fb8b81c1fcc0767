#include "Payload.h"

#include "AnsiText.h"
#include "FileNames.h"
#include "InstallRecord.h"
#include "PayloadTable.h"
#include "ResourceReader.h"
#include "SetupLog.h"
#include "Sha256.h"
#include "SetupError.h"
#include "TUtils.h"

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

// The pieces the payload is read and written in. Under Wine, one write of a large buffer took
// several times as long as the same bytes in pieces (measured with 128 MiB of payload by
// bench/engine_bench.cpp); the buffer is all the memory a file's writing takes.
const DWORD Piece = 1u << 20;

bool WriteAll(HANDLE file, const char* data, DWORD size) {
  DWORD done = 0;
  while (done < size) {
    DWORD written = 0;
    const DWORD count = size - done < Piece ? size - done : Piece;
    if (!WriteFile(file, data + done, count, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Writes a resource into an open file piece by piece, each piece added to `digest` (when there
// is one) as it passes; false when a piece cannot be written. Raises ESetupError when the
// resource cannot be read.
bool CopyResource(TResourceReader& resource, HANDLE file, TSha256Digest* digest) {
  std::vector<char> buffer(resource.Size() < Piece ? resource.Size() : Piece);
  for (;;) {
    const DWORD count = resource.Read(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (count == 0) return true;
    if (digest) digest->Add(buffer.data(), count);
    if (!WriteAll(file, buffer.data(), count)) return false;
  }
}

// Copies the resource into `file`, just made at `path`, and closes it, flushed first when
// asked; the file goes again when anything fails. Raises ESetupError naming `target`.
void FillNewFile(HANDLE file, const std::string& path, TResourceReader& resource, TSha256Digest* digest, bool flush,
                 const std::string& target) {
  bool written = false;
  try {
    written = CopyResource(resource, file, digest) && (!flush || FlushFileBuffers(file));
  } catch (...) {
    CloseHandle(file);
    DeleteFileA(path.c_str());
    throw;
  }
  if (!CloseHandle(file) || !written) {
    DeleteFileA(path.c_str());
    throw ESetupError("Cannot write file: " + target);
  }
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

// Writes the resource to a new file beside `filePath`, which then replaces it in one step.
void WriteFileInPlace(const std::string& filePath, TResourceReader& resource) {
  // Creating over a read-only file is refused on Windows; renaming over one is not
  // everywhere, so ask first.
  DWORD attributes = GetFileAttributesA(filePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw ESetupError("Cannot create file: " + filePath);

  // The new file goes beside the target, so the final rename stays on one volume.
  std::string newFile;
  HANDLE file = CreateNewFileIn(FolderOfFile(filePath), newFile);
  if (file == INVALID_HANDLE_VALUE) throw ESetupError("Cannot create file: " + filePath);
  FillNewFile(file, newFile, resource, nullptr, false, filePath);
  // Fails while another process holds the target open without sharing; the target then
  // keeps its old bytes.
  if (!MoveFileExA(newFile.c_str(), filePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(newFile.c_str());
    throw ESetupError("Cannot replace file: " + filePath);
  }
}

// The record this process checks the payload against.
const TPayloadHash* Recorded = nullptr;
std::size_t RecordedCount = 0;
volatile LONG DamageFound = 0;

}  // namespace

// Writes one data resource of this program, byte for byte, to a file. The folder is
// not created here: the wizard has made the program folder before the worker runs.
//
// The bytes go to a new file beside the target first, which then replaces the target in
// one step, so a write that fails midway (a full disk) leaves the old file as it was, or
// no file, and never a truncated one.
void TUtils::SaveResourceToFile(const std::string& resourceName, const std::string& filePath) {
  TResourceReader resource(resourceName);
  WriteFileInPlace(filePath, resource);
}

void UseRecordedPayload(const TPayloadHash* hashes, std::size_t count) {
  Recorded = hashes;
  RecordedCount = count;
}

const TPayloadHash* RecordedPayload(const std::string& resourceName) {
  for (std::size_t i = 0; i < RecordedCount; ++i)
    if (lstrcmpiA(Recorded[i].resourceName, resourceName.c_str()) == 0) return &Recorded[i];
  return nullptr;
}

bool PayloadIsComplete() {
  bool complete = true;
  HMODULE module = GetModuleHandleA(nullptr);
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    const char* name = PayloadFiles[i].resourceName;
    const TPayloadHash* recorded = RecordedPayload(name);
    HRSRC resource = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!recorded || !resource || SizeofResource(module, resource) != recorded->size) {
      LogLine(std::string("Damaged payload resource: ") + name);
      complete = false;
    }
  }
  return complete;
}

bool PayloadDamageFound() { return DamageFound != 0; }

void WriteResourceToNewFile(const std::string& resourceName, const std::string& path) {
  const TPayloadHash* recorded = RecordedPayload(resourceName);
  if (!recorded) {
    InterlockedExchange(&DamageFound, 1);
    throw EDamagedPayload(resourceName);
  }
  TResourceReader resource(resourceName);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw ESetupError("Cannot create file: " + path);
  TSha256Digest digest;
  FillNewFile(file, path, resource, &digest, true, path);
  // The check of what was read comes with the last piece: no byte of the payload is read twice.
  if (resource.Size() != recorded->size || digest.FinalHex() != recorded->sha256) {
    DeleteFileA(path.c_str());
    InterlockedExchange(&DamageFound, 1);
    throw EDamagedPayload(resourceName);
  }
}

void WriteBytesToNewFile(const std::string& path, const std::string& bytes) {
  WriteNewFile(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::string InstallRecordText(TInstallScope scope) {
  std::vector<TRecordedFile> files;
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& payload = PayloadFiles[i];
    const TPayloadHash* recorded = RecordedPayload(payload.resourceName);
    if (!recorded) throw ESetupError(std::string("No record of ") + payload.resourceName);
    files.push_back({AnsiToWide(std::string(payload.baseName) + payload.extension), recorded->sha256});
  }
  return FormatInstallRecord(files, scope);
}
