#include "Form.h"

#include "AnsiText.h"
#include "SetupLog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

const wchar_t FormWindowClassName[] = L"RzForm";

namespace {

// Posted to the form after a control was hidden, shown, disabled or enabled.
const UINT WM_CHECK_FOCUS = WM_APP + 1;

bool SameFont(const TFontDesc& a, const TFontDesc& b) {
  return a.height == b.height && a.bold == b.bold && std::wcscmp(a.face, b.face) == 0;
}

// The dots per inch of a window (per monitor from Windows 10 1607 on), else the system's.
int DpiOf(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

const DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const DWORD FormExStyle = WS_EX_CONTROLPARENT;

}  // namespace

LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* form = static_cast<TForm*>(create->lpCreateParams);
    form->FHandle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = form->Dispatch(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->FHandle = nullptr;
    form->FControls.clear();
  }
  return result;
}

TForm::~TForm() {
  DestroyFormWindow();
  for (auto& font : FFonts) DeleteObject(font.second);
}

void TForm::DestroyFormWindow() {
  if (!FHandle) return;
  const bool quit = QuitOnDestroy;
  QuitOnDestroy = false;  // an object going away is no reason to end the program
  DestroyWindow(FHandle);
  QuitOnDestroy = quit;
}

std::wstring TForm::Caption() const { return WindowText(FHandle); }

void TForm::SetCaption(const std::wstring& caption) { SetWindowTextW(FHandle, caption.c_str()); }

void TForm::Close() {
  if (FHandle) SendMessageW(FHandle, WM_CLOSE, 0, 0);
}

bool TForm::CreateFormWindow(const std::wstring& caption, int clientWidth, int clientHeight,
                             const TFontDesc& font) {
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = FormWindowClassName;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  // Fixed single border; system menu and minimise box only.
  FClientWidth = clientWidth;
  FClientHeight = clientHeight;
  FFormFont = font;
  FDpi = DpiOf(nullptr);
  SIZE size = WindowSize();
  CreateWindowExW(FormExStyle, FormWindowClassName, caption.c_str(), FormStyle,
                  (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2,
                  size.cx, size.cy, nullptr, nullptr, instance, this);
  if (!FHandle) return false;
  // Per monitor: the monitor the window opened on may have another scale than the system's.
  const int dpi = DpiOf(FHandle);
  if (dpi != FDpi) {
    FDpi = dpi;
    size = WindowSize();
    SetWindowPos(FHandle, nullptr, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  FFont = Font(font);
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  return true;
}

SIZE TForm::WindowSize() const { return WindowSizeFor(FDpi); }

SIZE TForm::WindowSizeFor(int dpi) const {
  RECT frame{0, 0, MulDiv(FClientWidth, dpi, 96), MulDiv(FClientHeight, dpi, 96)};
  using TAdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<TAdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (adjustForDpi)
    adjustForDpi(&frame, FormStyle, FALSE, FormExStyle, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void TForm::ChangeDpi(int dpi, const RECT* suggested) {
  if (!FHandle || dpi <= 0 || dpi == FDpi) return;
  FDpi = dpi;
  std::vector<std::pair<TFontDesc, HFONT>> old;
  old.swap(FFonts);
  FFont = Font(FFormFont);
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  for (const TLayoutEntry& entry : FEntries) PlaceControl(entry);
  for (auto& font : old) DeleteObject(font.second);  // no control uses them any more
  if (suggested) {
    SetWindowPos(FHandle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    RECT now;
    GetWindowRect(FHandle, &now);
    const SIZE size = WindowSize();
    SetWindowPos(FHandle, nullptr, (now.left + now.right - size.cx) / 2, (now.top + now.bottom - size.cy) / 2, size.cx,
                 size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(FHandle, nullptr, TRUE);
}

void TForm::PlaceControl(const TLayoutEntry& entry) {
  TControl* control = entry.control;
  if (!control->FHandle) return;
  const RECT box = ScaledBox(entry);
  SetWindowPos(control->FHandle, nullptr, box.left, box.top, box.right - box.left,
               control->WindowHeight(box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
  HFONT font = entry.font ? Font(*entry.font) : FFont;
  SendMessageW(control->FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  control->Placed();
}

// The edges are scaled, not the width and height: boxes that meet at 96 dots per inch meet
// at every scale, never overlapping by a pixel of rounding.
RECT TForm::ScaledBox(const TLayoutEntry& entry) const {
  return {Scale(entry.left), Scale(entry.top), Scale(entry.left + entry.width), Scale(entry.top + entry.height)};
}

// Made for the dots per inch, not stretched.
HFONT TForm::Font(const TFontDesc& wanted) { return FontOfHeight(wanted, Scale(wanted.height)); }

HFONT TForm::FontOfHeight(const TFontDesc& face, int height) {
  const TFontDesc wanted{face.face, height, face.bold};
  for (auto& font : FFonts)
    if (SameFont(font.first, wanted)) return font.second;
  HFONT font = CreateFontW(-height, 0, 0, 0, wanted.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, wanted.face);
  FFonts.emplace_back(wanted, font);
  return font;
}

void TForm::CreateControl(const TLayoutEntry& entry) {
  TControl* control = entry.control;
  HWND parent = entry.parent ? entry.parent->Handle() : FHandle;
  control->ApplyLayoutFlags(entry.flags);

  // Every control is clipped by the siblings above it, so overlapping controls never
  // paint over each other, whatever order their paint messages come in.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | control->Style();
  if (!(entry.flags & lfHidden)) style |= WS_VISIBLE;
  if (control->TakesFocus()) style |= WS_TABSTOP;
  const RECT box = ScaledBox(entry);
  const int height = control->WindowHeight(box.bottom - box.top);

  control->FParent = entry.parent;
  control->FForm = this;
  control->FFontDesc = entry.font ? entry.font : &FFormFont;
  control->FHandle = CreateWindowExW(control->ExStyle(), control->WindowClass(), L"", style, box.left, box.top,
                                     box.right - box.left, height, parent, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  if (!control->FHandle) return;
  SetWindowLongPtrW(control->FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  FControls[control->FHandle] = control;
  HFONT font = entry.font ? Font(*entry.font) : FFont;
  SendMessageW(control->FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  control->Placed();
  if (entry.parent) entry.parent->ChildCreated(control);
  control->AfterCreate();
}

void TForm::CreateControls(const TLayoutEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    CreateControl(entries[i]);
    FEntries.push_back(entries[i]);
  }
}

void TForm::AddTabOrder(const TControl* parent, std::vector<TControl*>& order) const {
  std::vector<const TLayoutEntry*> children;
  for (const auto& entry : FEntries)
    if (entry.parent == parent) children.push_back(&entry);
  std::stable_sort(children.begin(), children.end(), [](const TLayoutEntry* a, const TLayoutEntry* b) {
    const int ta = a->tabOrder < 0 ? 1 << 30 : a->tabOrder;
    const int tb = b->tabOrder < 0 ? 1 << 30 : b->tabOrder;
    return ta < tb;
  });
  for (const TLayoutEntry* child : children) {
    if (child->control->TakesFocus()) order.push_back(child->control);
    AddTabOrder(child->control, order);
  }
}

TControl* TForm::NextTabControl(HWND current, bool forward) const {
  std::vector<TControl*> order;
  AddTabOrder(nullptr, order);
  if (order.empty()) return nullptr;
  if (!forward) std::reverse(order.begin(), order.end());
  std::size_t start = order.size() - 1;  // from the start when nothing of ours has the focus
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i]->Handle() == current) start = i;
  for (std::size_t step = 1; step <= order.size(); ++step) {
    TControl* candidate = order[(start + step) % order.size()];
    // IsWindowVisible also needs the parents visible: controls on hidden pages are skipped.
    if (IsWindowVisible(candidate->Handle()) && IsWindowEnabled(candidate->Handle())) return candidate;
  }
  return nullptr;
}

TControl* TForm::OwnControl(HWND window) const {
  for (; window && window != FHandle; window = GetParent(window)) {
    auto found = FControls.find(window);
    if (found != FControls.end()) return found->second;
  }
  return nullptr;
}

bool TForm::CanTakeFocusNow(const TControl* control) {
  // IsWindowVisible also needs the parents visible: controls on hidden pages cannot.
  return control && control->TakesFocus() && IsWindowVisible(control->Handle()) &&
         IsWindowEnabled(control->Handle());
}

bool TForm::HandleDialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !FHandle) return false;
  bool handled = false;
  RunHandler([&] { handled = HandleDialogKeyNow(message); });
  return handled;
}

bool TForm::HandleDialogKeyNow(const MSG& message) {
  if (message.hwnd != FHandle && !IsChild(FHandle, message.hwnd)) return false;
  TControl* focus = OwnControl(GetFocus());
  switch (message.wParam) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0) return false;
      if (TControl* next = NextTabControl(focus ? focus->Handle() : nullptr, GetKeyState(VK_SHIFT) >= 0))
        FocusControl(next);
      return true;
    case VK_RETURN: {
      if (focus && focus->WantsEnter()) return false;
      if (focus && IsWindowVisible(focus->Handle()) && focus->PressWithEnter()) return true;
      if (DefaultButton && IsWindowVisible(DefaultButton->Handle())) DefaultButton->Click();
      return true;
    }
  }
  return false;
}

void TForm::FocusControl(TControl* control) {
  FLastFocus = control;
  if (FHandle && GetActiveWindow() == FHandle) SetFocus(control->Handle());
}

void TForm::NoteFocus() {
  TControl* focus = OwnControl(GetFocus());
  if (focus && focus->TakesFocus()) FLastFocus = focus;
}

void TForm::ScheduleFocusCheck() {
  if (FFocusCheckScheduled || !FHandle) return;
  FFocusCheckScheduled = PostMessageW(FHandle, WM_CHECK_FOCUS, 0, 0) != 0;
}

void TForm::CheckFocus() {
  FFocusCheckScheduled = false;
  if (GetActiveWindow() != FHandle) return;  // WM_ACTIVATE checks again
  NoteFocus();
  if (CanTakeFocusNow(OwnControl(GetFocus()))) return;
  // Back to where the focus was once that control can take it again, else on along the
  // tab order; with nowhere to go the window itself keeps the keys until a control can.
  TControl* target = FLastFocus;
  if (!CanTakeFocusNow(target)) target = NextTabControl(FLastFocus ? FLastFocus->Handle() : nullptr, true);
  if (target)
    FocusControl(target);
  else
    SetFocus(FHandle);
}

int TForm::ShowMessageBox(const std::wstring& text, UINT type) {
  return MessageBoxW(FHandle, text.c_str(), Caption().c_str(), type);
}

void TForm::HandleException(const std::exception& error) {
  LogLine(std::string("Error: ") + error.what());
  ShowMessageBox(AnsiToWide(error.what()), MB_OK | MB_ICONERROR);
}

void TForm::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

LRESULT TForm::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  RunHandler([&] { result = WndProc(message, wParam, lParam); });
  return result;
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      auto found = FControls.find(reinterpret_cast<HWND>(lParam));
      if (lParam && found != FControls.end()) {
        found->second->Notify(HIWORD(wParam));
        return 0;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto found = FControls.find(reinterpret_cast<HWND>(lParam));
      if (found == FControls.end()) break;
      if (LRESULT brush = found->second->ReflectedColor(reinterpret_cast<HDC>(wParam))) return brush;
      break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      // Another theme (high contrast on or off): the common controls hear of it from their
      // top-level window, and everything is painted again in the new colours.
      for (const auto& control : FControls) SendMessageW(control.first, message, wParam, lParam);
      RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    case WM_CLOSE:
      if (CloseQuery()) DestroyWindow(FHandle);
      return 0;
    case WM_ACTIVATE:
      // As a dialog: the focus is kept while another window (a message box) is active and
      // given back when the window is active again.
      if (LOWORD(wParam) == WA_INACTIVE)
        NoteFocus();
      else if (!HIWORD(wParam))
        CheckFocus();
      return 0;
    case WM_CHECK_FOCUS:
      CheckFocus();
      return 0;
    case 0x02E4: {  // WM_GETDPISCALEDSIZE: the size for a scale, asked before WM_DPICHANGED
      // The client area scales; the frame does not in proportion, so Windows' own guess
      // (the whole window scaled) would be a few pixels off.
      *reinterpret_cast<SIZE*>(lParam) = WindowSizeFor(static_cast<int>(wParam));
      return TRUE;
    }
    case 0x02E0:  // WM_DPICHANGED: moved to a monitor of another scale
      ChangeDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      if (QuitOnDestroy) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(FHandle, message, wParam, lParam);
}
