#pragma once
// A top-level window that creates its controls from layout tables and routes the
// notifications of every control on it, however deeply nested, back to that control.

#include "Controls.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One control of a form: where it stands, its font and its place in the tab order.
struct TLayoutEntry {
  TControl* control;
  TControl* parent;  // nullptr: the form itself
  int left, top, width, height;
  const TFontDesc* font;  // nullptr: the form's font
  int tabOrder;           // -1: not in the tab order
  unsigned flags;
};

constexpr int NoTab = -1;

// The window class of every form.
extern const wchar_t FormWindowClassName[];

class TForm {
public:
  TForm() = default;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  HWND Handle() const { return FHandle; }
  // The dots per inch the window is laid out for; every place, size and font of the layout
  // tables is given for 96 and scaled to it.
  int Dpi() const { return FDpi; }
  int Scale(int value) const { return MulDiv(value, FDpi, 96); }
  std::wstring Caption() const;
  void SetCaption(const std::wstring& caption);
  // Closes the window as the title-bar close box does (CloseQuery may refuse).
  void Close();

  // Posts WM_QUIT when the window is destroyed: the program's main window does.
  bool QuitOnDestroy = false;
  // The button Enter presses when the focus is not on a button, as a dialog's default one.
  TButton* DefaultButton = nullptr;

  // Runs an event handler. An error it raises is reported by HandleException and goes no
  // further: every way into a handler (a click, Enter, Space, a call from the program) comes
  // through here, so none of them can end the program.
  void RunHandler(const std::function<void()>& handler);

  // Every control's row of the layout tables, in creation order.
  const std::vector<TLayoutEntry>& LayoutEntries() const { return FEntries; }
  // A font of the given face and weight, `height` pixels high at the window's dots per inch.
  HFONT FontOfHeight(const TFontDesc& face, int height);

  // Gives `control` the keyboard focus, now or when the window is next activated.
  void FocusControl(TControl* control);

  // The control after (or before) `current` in the tab order that can take the focus now;
  // nullptr when there is none.
  TControl* NextTabControl(HWND current, bool forward) const;
  // The keys of a dialog: Tab and Shift+Tab move the focus along the tab order, Enter
  // presses the focused button or else DefaultButton. True when it handled the message. The
  // message loop calls it before IsDialogMessage, whose Tab order would follow the Z order.
  bool HandleDialogKey(const MSG& message);

protected:
  // Creates the window, hidden and centred on the screen, with the given client size (at 96
  // dots per inch; scaled to the window's).
  bool CreateFormWindow(const std::wstring& caption, int clientWidth, int clientHeight,
                        const TFontDesc& font);
  // Lays the window and every control out again for new dots per inch (a monitor of another
  // scale); `suggested` is the window's new place, or null to keep its middle.
  void ChangeDpi(int dpi, const RECT* suggested);
  // Creates the controls of one table, in table order (a parent before its children). Windows
  // puts a new child below its older siblings, so the Z order is the table's: an earlier row
  // lies above a later one where they overlap, and a screen reader takes an edit box's or a
  // combo box's name from the label right above it, the row before it.
  void CreateControls(const TLayoutEntry* entries, std::size_t count);
  template <std::size_t N>
  void CreateControls(const TLayoutEntry (&entries)[N]) { CreateControls(entries, N); }

  // The form's own message handling; call the base for what you do not handle.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the window may close now.
  virtual bool CloseQuery() { return true; }
  // A message box owned by the form; returns the button pressed.
  virtual int ShowMessageBox(const std::wstring& text, UINT type);
  // An error that a handler of the window raised: logged and shown in a message box, and
  // the window goes on.
  virtual void HandleException(const std::exception& error);

  HFONT Font(const TFontDesc& wanted);
  // Destroys the window without ending the program. A derived form calls it from its own
  // destructor, while the controls that its members hold still exist.
  void DestroyFormWindow();

private:
  friend LRESULT CALLBACK FormWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend class TControl;
  // Around a control's change of visibility or state: the focus must never stay on a
  // control that is hidden or disabled, and comes back to where it was.
  void NoteFocus();
  void ScheduleFocusCheck();
  void CheckFocus();
  // The control of ours that `window` is or belongs to (a combo box's parts); nullptr if none.
  TControl* OwnControl(HWND window) const;
  static bool CanTakeFocusNow(const TControl* control);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleDialogKeyNow(const MSG& message);
  void CreateControl(const TLayoutEntry& entry);

  HWND FHandle = nullptr;
  HFONT FFont = nullptr;
  TFontDesc FFormFont{L"", 0, false};
  int FDpi = 96;
  int FClientWidth = 0, FClientHeight = 0;  // at 96 dots per inch
  // The window's size for a client area of the layout's size at the current dots per inch,
  // or at `dpi`.
  SIZE WindowSize() const;
  SIZE WindowSizeFor(int dpi) const;
  // Where a layout entry's box lies at the current dots per inch.
  RECT ScaledBox(const TLayoutEntry& entry) const;
  void PlaceControl(const TLayoutEntry& entry);
  void AddTabOrder(const TControl* parent, std::vector<TControl*>& order) const;

  TControl* FLastFocus = nullptr;  // where the focus was, or goes when the window is active
  bool FFocusCheckScheduled = false;
  std::map<HWND, TControl*> FControls;
  std::vector<TLayoutEntry> FEntries;  // every control's row, in creation order
  std::vector<std::pair<TFontDesc, HFONT>> FFonts;  // by height in pixels, not at 96 dots per inch
};
