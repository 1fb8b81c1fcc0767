#pragma once
// A small layer of window controls over Win32, just what the wizard needs. Each control
// owns one window handle and exposes its events as members. Controls are placed by the
// layout tables of their form (Layout.h); the form's window procedure routes every
// notification back to the control that raised it.

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

class TForm;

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
  virtual void AfterCreate() {}
  // A WM_COMMAND notification code that this control's window sent to its parent.
  virtual void Notify(WORD /*code*/) {}
  // Can take the keyboard focus (gets WS_TABSTOP).
  virtual bool TakesFocus() const { return false; }

  HWND FHandle = nullptr;
  TControl* FParent = nullptr;
  TForm* FForm = nullptr;
  DWORD FLayoutStyle = 0;  // extra styles requested by the layout table
};

// Container of other controls (panel, page, page container): it paints its background and
// passes its children's notifications to the form. It never paints over its children: each
// of them paints its own place.
class TContainer : public TControl {
public:
  explicit TContainer(int colorIndex = COLOR_BTNFACE) : FColorIndex(colorIndex) {}
  HBRUSH BackgroundBrush() const override { return GetSysColorBrush(FColorIndex); }

protected:
  const wchar_t* WindowClass() const override { return SelfDrawnWindowClass(); }
  DWORD Style() const override { return WS_CLIPCHILDREN; }
  DWORD ExStyle() const override { return WS_EX_CONTROLPARENT; }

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
class TTabSheet : public TContainer {
public:
  bool TabVisible = true;
};

// A page container without visible tabs: exactly one of its pages shows. Changing the
// page from code raises no event; onChange is only for changes the container makes by
// itself, and this container makes none.
class TPageControl : public TContainer {
public:
  std::function<void()> onChange;

  // Enables or disables the container and every control on its pages.
  void SetEnabled(bool enabled) override;
  // The pages, in index order; they must be created after the container.
  void AddPage(TTabSheet* page) { FPages.push_back(page); }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Page(int index) const { return FPages.at(index); }
  int ActivePageIndex() const { return FActive; }
  void SetActivePageIndex(int index);

private:
  std::vector<TTabSheet*> FPages;
  int FActive = -1;
};

// A label fills its box with the colour of what it stands on and draws its text there.
class TLabel : public TControl {
public:
  bool WordWrap = false;

protected:
  const wchar_t* WindowClass() const override { return L"STATIC"; }
  DWORD Style() const override { return WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP; }
};

class TEdit : public TControl {
protected:
  const wchar_t* WindowClass() const override { return L"EDIT"; }
  DWORD Style() const override { return ES_LEFT | ES_AUTOHSCROLL; }
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  bool TakesFocus() const override { return true; }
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
  void Notify(WORD code) override;
  bool TakesFocus() const override { return true; }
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

private:
  IPicture* FPicture = nullptr;
};
