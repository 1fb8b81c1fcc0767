/*
 * Implements the payload helpers declared in PayloadCommon.h on the Win32 API: splitting the
 * command line, finding the program's own path and folder, detecting a running recorder through
 * its named mutex, and loading a library to call one export. The switch checks parse the command
 * line afresh on each call, and no state is shared but the window class name.
 */
#include "PayloadCommon.h"

#include <shellapi.h>

#include <vector>

namespace payload {

const wchar_t* const RecorderWindowClass = L"PalvoRecorderWindow";

namespace {

// Search flags of LoadLibraryEx (Windows 7 with its loader update and later).
const DWORD LoadLibrarySearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

std::vector<std::wstring> CommandLineArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  // CommandLineToArgvW splits with the shell's quoting rules; entry 0 is the program name, so
  // copying starts at 1, and a failed split gives an empty list.
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(args[i]);
  LocalFree(args);
  return arguments;
}


std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A truncated name returns the full buffer size, so only a length below the size is complete;
    // otherwise the buffer doubles (260, 520, 1040) and the call is repeated.
    DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::wstring OwnFolder() {
  const std::wstring path = OwnPath();
  // Either separator counts: "C:\App\rec.exe" gives "C:\App", and a path with none gives an empty
  // folder.
  const std::wstring::size_type slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool HasSwitch(const wchar_t* switchName) {
  for (const std::wstring& argument : CommandLineArguments())
    if (lstrcmpiW(argument.c_str(), switchName) == 0) return true;
  return false;
}

bool OnlyKnownSwitches(const wchar_t* const* knownSwitches, std::size_t count) {
  for (const std::wstring& argument : CommandLineArguments()) {
    bool known = false;
    for (std::size_t i = 0; i < count && !known; ++i) known = lstrcmpiW(argument.c_str(), knownSwitches[i]) == 0;
    if (!known) return false;
  }
  return true;
}

bool IsRecorderRunning() {
  // Only opens the mutex, never creates it, so asking does not itself make a recorder appear to
  // run; the handle is closed at once.
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, RecorderMutexNameW);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

HRESULT CallLibraryExport(const std::wstring& libraryPath, const char* exportName) {
  HMODULE library = LoadLibraryExW(libraryPath.c_str(), nullptr, LoadLibrarySearchSystem32);
  // Systems without the search flags (Windows XP, Vista) refuse them as a bad parameter;
  // there the library's imports are looked for in its own folder before the system's.
  if (!library && GetLastError() == ERROR_INVALID_PARAMETER)
    library = LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // GetLastError is read directly after the failed load, before any other call can overwrite it.
  if (!library) return HRESULT_FROM_WIN32(GetLastError());
  using ExportFunction = HRESULT(__stdcall*)();
  auto function = reinterpret_cast<ExportFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, exportName)));
  // A missing export gives HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), 0x8007007F; the library is
  // freed only after the export has returned.
  HRESULT result = function ? function() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  FreeLibrary(library);
  return result;
}

}  // namespace payload
