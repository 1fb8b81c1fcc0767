#include "Payload.h"

#include "FileNames.h"
#include "SetupError.h"
#include "TUtils.h"

namespace {

// Writes the bytes to an existing file, replacing what it holds.
bool WriteNewFile(const std::string& path, const char* data, DWORD size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!WriteFile(file, data + done, size - done, &written, nullptr) || written == 0) break;
    done += written;
  }
  return CloseHandle(file) && done == size;
}

}  // namespace

// Writes one data resource of this program, byte for byte, to a file. The folder is
// not created here: the wizard has made the program folder before the worker runs.
//
// The bytes go to a new file beside the target first, which then replaces the target in
// one step, so a write that fails midway (a full disk) leaves the old file as it was, or
// no file, and never a truncated one.
void TUtils::SaveResourceToFile(const std::string& resourceName, const std::string& filePath) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC resource = FindResourceA(module, resourceName.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (resource == nullptr) throw ESetupError("Resource not found: " + resourceName);
  DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (data == nullptr && size != 0) throw ESetupError("Resource not readable: " + resourceName);

  // Creating over a read-only file is refused on Windows; renaming over one is not
  // everywhere, so ask first.
  DWORD attributes = GetFileAttributesA(filePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw ESetupError("Cannot create file: " + filePath);

  // A unique "*.tmp" name in the target's folder: no payload file is called so, and the
  // final rename stays on one volume. Fails when the folder is missing.
  char newFile[MAX_PATH] = {};
  if (GetTempFileNameA(FolderOfFile(filePath).c_str(), "~rz", 0, newFile) == 0)
    throw ESetupError("Cannot create file: " + filePath);
  if (!WriteNewFile(newFile, data, size)) {
    DeleteFileA(newFile);
    throw ESetupError("Cannot write file: " + filePath);
  }
  // Fails while another process holds the target open without sharing; the target then
  // keeps its old bytes.
  if (!MoveFileExA(newFile, filePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(newFile);
    throw ESetupError("Cannot replace file: " + filePath);
  }
}
