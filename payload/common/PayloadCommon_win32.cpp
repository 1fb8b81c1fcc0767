#include "PayloadCommon.h"

#include <shellapi.h>

namespace payload {

const wchar_t* const ProductName = L"Quorvel Palvo Recorder";
const wchar_t* const RecorderMutexName = L"R.PalvoMutex";
const wchar_t* const RecorderWindowClass = L"PalvoRecorderWindow";
const wchar_t* const SettingsKeyPath = L"Software\\microsoft\\rezezu\\";

std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring::size_type slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty() || folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

bool HasSwitch(const wchar_t* switchName) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return false;
  bool found = false;
  for (int i = 1; i < count && !found; ++i) found = lstrcmpiW(args[i], switchName) == 0;
  LocalFree(args);
  return found;
}

bool IsRecorderRunning() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, RecorderMutexName);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

HRESULT CallLibraryExport(const std::wstring& libraryPath, const char* exportName) {
  HMODULE library = LoadLibraryW(libraryPath.c_str());
  if (!library) return HRESULT_FROM_WIN32(GetLastError());
  using ExportFunction = HRESULT(__stdcall*)();
  auto function = reinterpret_cast<ExportFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, exportName)));
  HRESULT result = function ? function() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  FreeLibrary(library);
  return result;
}

}  // namespace payload
