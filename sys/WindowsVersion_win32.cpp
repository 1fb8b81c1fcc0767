#include "WindowsVersion.h"

#include <windows.h>

TWindowsVersion ReadWindowsVersion() {
  // RtlGetVersion says what Windows is. GetVersionEx says what the program's manifest and any
  // compatibility layer let it see, and such a layer can be set in the user's own registry
  // (AppCompatFlags\Layers): no part of the user's to steer what an elevated program decides.
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!rtlGetVersion || rtlGetVersion(&version) != 0) return {};
  return {version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber};
}
