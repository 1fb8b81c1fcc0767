#include "SetupError.h"
#include "TUtils.h"

// Writes one data resource of this program, byte for byte, to a file. The folder is
// not created here: the wizard has made the program folder before the worker runs.
void TUtils::SaveResourceToFile(const std::string& resourceName, const std::string& filePath) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC resource = FindResourceA(module, resourceName.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (resource == nullptr) throw ESetupError("Resource not found: " + resourceName);
  DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (data == nullptr && size != 0) throw ESetupError("Resource not readable: " + resourceName);

  HANDLE file = CreateFileA(filePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw ESetupError("Cannot create file: " + filePath);
  DWORD done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!WriteFile(file, data + done, size - done, &written, nullptr) || written == 0) {
      CloseHandle(file);
      throw ESetupError("Cannot write file: " + filePath);
    }
    done += written;
  }
  if (!CloseHandle(file)) throw ESetupError("Cannot write file: " + filePath);
}
