/*
 * Wraps Win32 controls: each TControl holds a window handle and, when it belongs to a form, runs
 * its events through the form's RunHandler and tells the form around each show, hide, enable and
 * disable. Colors come down the parent chain to a container's system color index. Self-drawn
 * containers and pictures share one registered window class whose procedure paints them and
 * forwards their children's notifications to the top-level window. Labels shrink their font to
 * fit, check boxes raise their event when set from code too, and the progress bar tells screen
 * readers of each move.
 */
#include "Controls.h"

#include "Announce.h"
#include "Form.h"

#include <commctrl.h>

// --- TControl ---

bool TControl::Visible() const {
  // Its own state, as the VCL reports it: a hidden parent does not make it invisible.
  return FHandle && (GetWindowLongW(FHandle, GWL_STYLE) & WS_VISIBLE);
}

void TControl::SetVisible(bool visible) {
  // Without a form (FForm null) the window changes with no focus bookkeeping.
  if (FForm) FForm->NoteFocus();
  ShowWindow(FHandle, visible ? SW_SHOW : SW_HIDE);
  if (FForm) FForm->ScheduleFocusCheck();
}

bool TControl::Enabled() const { return FHandle && IsWindowEnabled(FHandle); }

void TControl::SetEnabled(bool enabled) {
  if (FForm) FForm->NoteFocus();
  EnableWindow(FHandle, enabled ? TRUE : FALSE);
  if (FForm) FForm->ScheduleFocusCheck();
}

// With a form, the form's RunHandler runs the handler; without one it runs directly. An empty
// function raises nothing.
void TControl::Raise(const std::function<void()>& event) {
  if (!event) return;
  if (FForm)
    FForm->RunHandler(event);
  else
    event();
}

std::wstring WindowText(HWND window) {
  // The buffer holds the reported length plus the terminator; the string is then cut to what
  // GetWindowTextW copied, empty when it copied nothing.
  int length = GetWindowTextLengthW(window);
  std::wstring text(length + 1, L'\0');
  length = GetWindowTextW(window, &text[0], length + 1);
  text.resize(length > 0 ? length : 0);
  return text;
}

std::wstring TControl::Text() const { return WindowText(FHandle); }

void TControl::SetText(const std::wstring& text) { SetWindowTextW(FHandle, text.c_str()); }

HBRUSH TControl::BackgroundBrush() const {
  // Asks each parent in turn until one overrides this (a container); a control without a parent
  // gets the button-face brush.
  return FParent ? FParent->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

COLORREF TControl::TextColor() const { return FParent ? FParent->TextColor() : GetSysColor(COLOR_BTNTEXT); }

// The answer to a WM_CTLCOLOR message: the text is drawn transparently, and the returned brush
// paints the background.
LRESULT TControl::ReflectedColor(HDC dc) const {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColor());  // the DC's own is black, whatever the background
  return reinterpret_cast<LRESULT>(BackgroundBrush());
}

bool HighContrast() {
  HIGHCONTRASTW contrast{sizeof contrast, 0, nullptr};
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

int TContainer::ColorIndex() const {
  // In high contrast, COLOR_SCROLLBAR is replaced by COLOR_BTNFACE; every other index is used as
  // set.
  return FColorIndex == COLOR_SCROLLBAR && HighContrast() ? COLOR_BTNFACE : FColorIndex;
}

COLORREF TContainer::TextColor() const {
  return GetSysColor(ColorIndex() == COLOR_WINDOW ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
}

// --- controls of our own window class (containers, pictures) ---

// They draw themselves, and pass what their children report on to the form, whose window
// procedure routes it back to the control that raised it.
LRESULT CALLBACK SelfDrawnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // GWLP_USERDATA holds the TControl; while it is not yet set, self is null and the messages get
  // default handling.
  auto* self = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Sent to the top-level window, whose procedure routes it back to the control that raised
      // it.
      return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_ERASEBKGND:
      if (self) {
        RECT area;
        GetClientRect(window, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, self->BackgroundBrush());
        // Nonzero tells Windows the background is erased.
        return 1;
      }
      break;
    case WM_PAINT:
      if (self) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        self->Paint(dc);
        EndPaint(window, &paint);
        return 0;
      }
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* TControl::SelfDrawnWindowClass() {
  static const wchar_t name[] = L"RzSelfDrawn";
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SelfDrawnWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    // An existing class also counts as registered; any other failure leaves the flag false, so the
    // next call tries again.
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  return name;
}

void TPanel::Paint(HDC dc) {
  RECT area;
  GetClientRect(FHandle, &area);
  switch (FBevel) {
    case pbLoweredLine:
      DrawEdge(dc, &area, BDR_SUNKENINNER, BF_RECT);
      break;
    case pbTiled:
      DrawEdge(dc, &area, BDR_RAISEDINNER, BF_TOP);
      break;
    case pbNone:
      break;
  }
}

static BOOL CALLBACK EnableChild(HWND child, LPARAM enabled) {
  // EnumChildWindows visits all descendants, not only direct children, so every control on every
  // page follows the page control.
  EnableWindow(child, static_cast<BOOL>(enabled));
  return TRUE;
}

void TPageControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  EnumChildWindows(FHandle, EnableChild, enabled ? TRUE : FALSE);
}

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range is ignored; otherwise the pages are shown or hidden so that only the
  // chosen one stays visible.
  if (index < 0 || index >= PageCount()) return;
  FActive = index;
  for (int i = 0; i < PageCount(); ++i) FPages[i]->SetVisible(i == index);
}

// --- TLabel ---

void TLabel::SetText(const std::wstring& text) {
  TControl::SetText(text);
  // Refitted after each change, since the new text may need a smaller font.
  FitText();
}

void TLabel::Announce() { ::Announce(FHandle, Text()); }

void TLabel::FitText() {
  // Only single-line labels that have a window, a form and a font description are fitted.
  if (WordWrap || !FHandle || !FForm || !FFontDesc) return;
  const std::wstring text = Text();
  RECT box;
  GetClientRect(FHandle, &box);
  const int full = FForm->Scale(FFontDesc->height);
  HDC dc = GetDC(FHandle);
  HFONT chosen = FForm->FontOfHeight(*FFontDesc, full);
  // No smaller than three quarters of the height: past that the text is cut, not shrunk.
  for (int height = full; height >= full * 3 / 4; --height) {
    HFONT font = FForm->FontOfHeight(*FFontDesc, height);
    HGDIOBJ before = SelectObject(dc, font);
    RECT needed = box;
    DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, before);
    // Set before the width test, so when nothing fits the smallest height tried is kept.
    chosen = font;
    if (needed.right - needed.left <= box.right - box.left) break;
  }
  ReleaseDC(FHandle, dc);
  // WM_SETFONT is sent only on a change, so an unchanged font causes no redraw.
  if (reinterpret_cast<HFONT>(SendMessageW(FHandle, WM_GETFONT, 0, 0)) != chosen)
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
}

// --- TButton ---

void TButton::Click() {
  // A disabled button ignores both clicks and Enter.
  if (Enabled()) Raise(onClick);
}

bool TButton::PressWithEnter() {
  Click();
  // Always true: the Enter key is taken even when the button is disabled and nothing happens.
  return true;
}

void TButton::Notify(WORD code) {
  if (code == BN_CLICKED) Click();
}

// --- TCheckBox ---

bool TCheckBox::Checked() const { return SendMessageW(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  // No event when the state is unchanged; otherwise onClick is raised as for a click by the user.
  if (Checked() == checked) return;
  SendMessageW(FHandle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  Raise(onClick);
}

void TCheckBox::Notify(WORD code) {
  if (code == BN_CLICKED) Click();
}

// --- TComboBox ---

void TComboBox::SetItems(const std::vector<std::wstring>& items) {
  SendMessageW(FHandle, CB_RESETCONTENT, 0, 0);
  for (const auto& item : items)
    SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int TComboBox::ItemCount() const { return static_cast<int>(SendMessageW(FHandle, CB_GETCOUNT, 0, 0)); }

std::wstring TComboBox::Item(int index) const {
  LRESULT length = SendMessageW(FHandle, CB_GETLBTEXTLEN, index, 0);
  // An index with no item (CB_ERR) gives an empty text.
  if (length == CB_ERR) return {};
  std::wstring text(length + 1, L'\0');
  length = SendMessageW(FHandle, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(length == CB_ERR ? 0 : length);
  return text;
}

int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(FHandle, CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) {
  // An index out of range clears the selection (-1) instead of being passed on.
  if (index < 0 || index >= ItemCount()) index = -1;
  SendMessageW(FHandle, CB_SETCURSEL, index, 0);
}

void TComboBox::Choose(int index) {
  SetItemIndex(index);
  // Raises onChange even when the index is unchanged, unlike SetItemIndex.
  Raise(onChange);
}

bool TComboBox::WantsEnter() const {
  // Enter belongs to the combo box while its list is dropped down.
  return SendMessageW(FHandle, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::Notify(WORD code) {
  if (code == CBN_SELCHANGE) Raise(onChange);
}

// --- TProgressBar ---

const wchar_t* TProgressBar::WindowClass() const { return PROGRESS_CLASSW; }

void TProgressBar::SetRange(int low, int high) { SendMessageW(FHandle, PBM_SETRANGE32, low, high); }

// PBM_GETRANGE returns the low limit when wParam is TRUE, the high one when it is FALSE.
int TProgressBar::Min() const { return static_cast<int>(SendMessageW(FHandle, PBM_GETRANGE, TRUE, 0)); }

int TProgressBar::Max() const { return static_cast<int>(SendMessageW(FHandle, PBM_GETRANGE, FALSE, 0)); }

int TProgressBar::Position() const { return static_cast<int>(SendMessageW(FHandle, PBM_GETPOS, 0, 0)); }

void TProgressBar::SetPosition(int position) {
  SendMessageW(FHandle, PBM_SETPOS, position, 0);
  // For screen readers, on every system: not every progress control says it moved (Wine's
  // does not), and readers take a value they have just heard only once.
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, FHandle, OBJID_CLIENT, CHILDID_SELF);
}
