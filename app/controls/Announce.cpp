#include "Announce.h"

#include <oleauto.h>

namespace {

// UI Automation's notification kinds and processing (uiautomationcore.h of newer SDKs).
enum { NotificationKindOther = 4 };
enum { NotificationProcessingImportantMostRecent = 1 };

// IRawElementProviderSimple is passed through as it came.
using THostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using TRaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);

// Active Accessibility's own identifiers (oleacc.h declares them for linking from liboleacc,
// whose data imports mingw-w64 does not resolve).
const CLSID AccPropServicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
const IID AccPropServicesInterface = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
const MSAAPROPID RoleProperty = {0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};

// Loaded once, from the system folder by its full path (never another folder's copy), and
// kept: UI Automation may still work for its events after the call returns.
HMODULE UiAutomationCore() {
  static const HMODULE library = [] {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 24 > MAX_PATH) return HMODULE{};
    lstrcatW(path, L"\\uiautomationcore.dll");
    return LoadLibraryW(path);
  }();
  return library;
}

void RaiseNotification(HWND window, const std::wstring& text) {
  HMODULE library = UiAutomationCore();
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
}

}  // namespace

bool MarkAsAlert(HWND window, IAccPropServices& annotations) {
  VARIANT role;
  VariantInit(&role);
  role.vt = VT_I4;
  role.lVal = ROLE_SYSTEM_ALERT;
  return SUCCEEDED(annotations.SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, RoleProperty, role));
}

void Announce(HWND window, const std::wstring& text) {
  IAccPropServices* annotations = nullptr;
  if (SUCCEEDED(CoCreateInstance(AccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, AccPropServicesInterface,
                                 reinterpret_cast<void**>(&annotations)))) {
    MarkAsAlert(window, *annotations);
    annotations->Release();
  }
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
  RaiseNotification(window, text);
}
