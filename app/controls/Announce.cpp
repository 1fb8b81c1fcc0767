#include "Announce.h"

#include <oleauto.h>

namespace {

// UI Automation's notification kinds and processing (uiautomationcore.h of newer SDKs).
enum { NotificationKindOther = 4 };
enum { NotificationProcessingImportantMostRecent = 1 };

// IRawElementProviderSimple is passed through as it came.
using THostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using TRaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);

void RaiseNotification(HWND window, const std::wstring& text) {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 24 > MAX_PATH) return;
  lstrcatW(path, L"\\uiautomationcore.dll");  // by its full path: never another folder's copy
  HMODULE library = LoadLibraryW(path);
  if (!library) return;
  auto hostProvider = reinterpret_cast<THostProviderFromHwnd>(
      reinterpret_cast<void*>(GetProcAddress(library, "UiaHostProviderFromHwnd")));
  auto raise = reinterpret_cast<TRaiseNotificationEvent>(
      reinterpret_cast<void*>(GetProcAddress(library, "UiaRaiseNotificationEvent")));
  IUnknown* provider = nullptr;
  if (hostProvider && raise && SUCCEEDED(hostProvider(window, &provider)) && provider) {
    BSTR said = SysAllocString(text.c_str());
    BSTR activity = SysAllocString(L"SetupEnded");
    raise(provider, NotificationKindOther, NotificationProcessingImportantMostRecent, said, activity);
    SysFreeString(activity);
    SysFreeString(said);
    provider->Release();
  }
  FreeLibrary(library);
}

}  // namespace

void Announce(HWND window, const std::wstring& text) {
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
  RaiseNotification(window, text);
}
