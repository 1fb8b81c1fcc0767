#pragma once
// A small layer of window controls over Win32, just what the wizard needs. Each control
// owns one window handle and exposes its events as members. Controls are placed by the
// layout tables of their form (TLayoutEntry, Form.h); the form's window procedure routes
// every notification back to the control that raised it.

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

class TForm;

struct TFontDesc {
  const wchar_t* face;
  int height;  // character height in pixels at 96 dots per inch
  bool bold;
};


// What a layout table can ask of a control beyond its box, font and tab order.
enum TLayoutFlag : unsigned {
  lfNone = 0,
  lfWordWrap = 1,  // labels: wrap the text at the box's width
  lfHidden = 2,    // not visible after creation
  lfCentred = 4,   // pictures: drawn at their own size in the box's middle
};

// Whether the user has chosen a high-contrast theme.
bool HighContrast();

// The text of any window (a control's text, a form's caption).
std::wstring WindowText(HWND window);

class TControl {
public:
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  HWND Handle() const { return FHandle; }
  TControl* Parent() const { return FParent; }

  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  virtual void SetEnabled(bool enabled);
  std::wstring Text() const;
  virtual void SetText(const std::wstring& text);

  // Background brush that this control gives to the controls standing on it.
  virtual HBRUSH BackgroundBrush() const;
  // The colour of text on that background.
  virtual COLORREF TextColor() const;
  // Draws what the control shows; used by the controls of our own window class.
  virtual void Paint(HDC /*dc*/) {}

protected:
  friend class TForm;

  // Window class, styles and a hook that runs once the window exists.
  virtual const wchar_t* WindowClass() const = 0;
  // The window class of controls that draw themselves (they override Paint).
  static const wchar_t* SelfDrawnWindowClass();
  virtual DWORD Style() const { return 0; }
  virtual DWORD ExStyle() const { return 0; }
  // Takes the layout table's flags before the window is made (lfHidden is the form's).
  virtual void ApplyLayoutFlags(unsigned /*flags*/) {}
  // The height of the window for a box of the layout table.
  virtual int WindowHeight(int boxHeight) const { return boxHeight; }
  // A control has been made on this one (a page control takes its pages this way).
  virtual void ChildCreated(TControl* /*child*/) {}
  virtual void AfterCreate() {}
  // The form has given the control its place and font (made, or laid out for new dots per inch).
  virtual void Placed() {}
  // A WM_COMMAND notification code that this control's window sent to its parent.
  virtual void Notify(WORD /*code*/) {}
  // Can take the keyboard focus (gets WS_TABSTOP).
  virtual bool TakesFocus() const { return false; }
  // Enter is this control's own key just now (an open drop-down list takes it as a choice).
  virtual bool WantsEnter() const { return false; }
  // What Enter does while this control has the focus; false: it presses the default button.
  virtual bool PressWithEnter() { return false; }
  // The answer to the WM_CTLCOLORSTATIC/WM_CTLCOLORBTN that this control sent to its
  // parent: a brush, or 0 for the system's colours. Controls show what they stand on.
  virtual LRESULT ReflectedColor(HDC dc) const;

  // Raises one of the control's events through its form's guard (TForm::RunHandler).
  void Raise(const std::function<void()>& event);

  HWND FHandle = nullptr;
  TControl* FParent = nullptr;
  TForm* FForm = nullptr;
  const TFontDesc* FFontDesc = nullptr;  // the layout's font, at 96 dots per inch
};

// Container of other controls (panel, page, page container): it paints its background and
// passes its children's notifications to the form. It never paints over its children: each
// of them paints its own place.
class TContainer : public TControl {
public:
  explicit TContainer(int colorIndex = COLOR_BTNFACE) : FColorIndex(colorIndex) {}
  HBRUSH BackgroundBrush() const override { return GetSysColorBrush(ColorIndex()); }
  COLORREF TextColor() const override;

protected:
  const wchar_t* WindowClass() const override { return SelfDrawnWindowClass(); }
  DWORD Style() const override { return WS_CLIPCHILDREN; }
  DWORD ExStyle() const override { return WS_EX_CONTROLPARENT; }
  // The system colour it shows: in a high-contrast theme only colours that come in pairs
  // with a text colour (the scroll bar's has none).
  int ColorIndex() const;

  int FColorIndex;
};

enum TPanelBevel { pbNone, pbLoweredLine, pbTiled };

class TPanel : public TContainer {
public:
  explicit TPanel(TPanelBevel bevel = pbNone, int colorIndex = COLOR_BTNFACE)
      : TContainer(colorIndex), FBevel(bevel) {}

protected:
  void Paint(HDC dc) override;

private:
  TPanelBevel FBevel;
};

// One page of a TPageControl. Its text is the tab caption, kept although no tab shows.
class TTabSheet : public TContainer {};

// A page container without visible tabs: exactly one of its pages shows. Changing the
// page from code raises no event; onChange is only for changes the container makes by
// itself, and this container makes none.
class TPageControl : public TContainer {
public:
  std::function<void()> onChange;

  // Enables or disables the container and every control on its pages.
  void SetEnabled(bool enabled) override;
  // The pages (every control made on the container), in the order they were made.
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TControl* Page(int index) const { return FPages.at(index); }
  int ActivePageIndex() const { return FActive; }
  void SetActivePageIndex(int index);

protected:
  void ChildCreated(TControl* child) override { FPages.push_back(child); }

private:
  std::vector<TControl*> FPages;
  int FActive = -1;
};

// A label fills its box with the colour of what it stands on and draws its text there.
// A label of one line shows its whole text at any scale: where the scaled font's glyphs come out
// wider than the scaled box (fonts do not grow in proportion), it takes the largest smaller
// height that fits.
class TLabel : public TControl {
public:
  bool WordWrap = false;
  void SetText(const std::wstring& text) override;
  // Has screen readers say the label's text now, wherever the focus is.
  void Announce();

protected:
  const wchar_t* WindowClass() const override { return L"STATIC"; }
  DWORD Style() const override { return WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP; }
  void ApplyLayoutFlags(unsigned flags) override { WordWrap = (flags & lfWordWrap) != 0; }
  void Placed() override { FitText(); }

private:
  void FitText();
};

class TEdit : public TControl {
protected:
  const wchar_t* WindowClass() const override { return L"EDIT"; }
  DWORD Style() const override { return ES_LEFT | ES_AUTOHSCROLL; }
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  bool TakesFocus() const override { return true; }
  LRESULT ReflectedColor(HDC) const override { return 0; }  // a read-only edit keeps its own
};

class TButton : public TControl {
public:
  std::function<void()> onClick;
  // What a user's click does; tests use it to press the button.
  void Click();

protected:
  const wchar_t* WindowClass() const override { return L"BUTTON"; }
  DWORD Style() const override { return BS_PUSHBUTTON; }
  void Notify(WORD code) override;
  bool TakesFocus() const override { return true; }
  bool PressWithEnter() override;
};

// A check box whose onClick runs whenever its checked state changes, whether the user
// or the program changed it.
class TCheckBox : public TControl {
public:
  std::function<void()> onClick;
  bool Checked() const;
  void SetChecked(bool checked);
  // What a user's click does.
  void Click() { SetChecked(!Checked()); }

protected:
  const wchar_t* WindowClass() const override { return L"BUTTON"; }
  DWORD Style() const override { return BS_CHECKBOX; }
  void Notify(WORD code) override;
  bool TakesFocus() const override { return true; }
};

// A drop-down list without typing. Setting the item from code raises no onChange; an
// index outside the items leaves the list without a selection.
class TComboBox : public TControl {
public:
  std::function<void()> onChange;
  void SetItems(const std::vector<std::wstring>& items);
  int ItemCount() const;
  std::wstring Item(int index) const;
  int ItemIndex() const;
  void SetItemIndex(int index);
  // What the user's choice of an item does.
  void Choose(int index);

protected:
  const wchar_t* WindowClass() const override { return L"COMBOBOX"; }
  DWORD Style() const override { return CBS_DROPDOWNLIST | WS_VSCROLL; }
  // The window includes the list; the closed box keeps the font's height.
  int WindowHeight(int boxHeight) const override { return boxHeight < 200 ? 200 : boxHeight; }
  void Notify(WORD code) override;
  bool TakesFocus() const override { return true; }
  bool WantsEnter() const override;
};

class TProgressBar : public TControl {
public:
  void SetRange(int low, int high);
  int Min() const;
  int Max() const;
  int Position() const;
  void SetPosition(int position);

protected:
  const wchar_t* WindowClass() const override;
};

// A JPEG picture from the program's resources, drawn stretched to its box or centred.
class TJpegImage : public TControl {
public:
  ~TJpegImage() override;
  // Loads resource `name` of type "JPEG" from `module`; false when it cannot be decoded.
  bool LoadFromResource(HMODULE module, const wchar_t* name);
  // Shows the picture `source` holds, decoded once and drawn by both; false when it has none.
  bool SharePicture(const TJpegImage& source);
  bool Stretch = true;
  bool HasPicture() const { return FPicture != nullptr; }
  SIZE PictureSize() const;  // in pixels, {0, 0} without a picture
  // Draws the picture into `dc` as it shows in the control's box.
  void Paint(HDC dc) override;

protected:
  const wchar_t* WindowClass() const override { return SelfDrawnWindowClass(); }
  void ApplyLayoutFlags(unsigned flags) override { Stretch = (flags & lfCentred) == 0; }

private:
  IPicture* FPicture = nullptr;
};
