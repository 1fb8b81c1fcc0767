// The wizard for screen readers: every box that has no text of its own (edit boxes, combo
// boxes, the progress bar) is named by the label right before it, as Active Accessibility
// looks for it, in both languages.
#include "WizardTestSupport.h"

#include <oleacc.h>

#include "controls/Announce.h"
#include "AnsiText.h"
#include "SetupThread.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How Active Accessibility finds a control's label: back along the Z order to the first
// static control, stopping at a control that starts a group of the tab order.
std::wstring LabelOf(HWND control) {
  for (HWND before = GetWindow(control, GW_HWNDPREV); before; before = GetWindow(before, GW_HWNDPREV)) {
    wchar_t className[32] = {};
    GetClassNameW(before, className, 32);
    if (lstrcmpiW(className, L"Static") == 0) return WindowText(before);
    const LONG style = GetWindowLongW(before, GWL_STYLE);
    if ((style & (WS_GROUP | WS_TABSTOP)) == (WS_GROUP | WS_TABSTOP)) break;
  }
  return L"";
}

// The name a screen reader hears for a window, from the system's own accessible object.
std::wstring AccessibleName(HWND window) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible))))
    return L"(no accessible object)";
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result;
  if (accessible->get_accName(self, &name) == S_OK && name) result = name;
  SysFreeString(name);
  accessible->Release();
  return result;
}

// The role a screen reader hears for a window; 0 without an accessible object.
long AccessibleRole(HWND window) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible))))
    return 0;
  VARIANT self, role;
  VariantInit(&self);
  VariantInit(&role);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  const long result = accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4 ? role.lVal : 0;
  accessible->Release();
  return result;
}

// Active Accessibility's annotation service, noting what it is asked to set.
class TNotedAnnotations : public IAccPropServices {
public:
  struct TNoted {
    HWND window;
    DWORD object, child;
    GUID property;
    VARIANT value;
  };
  std::vector<TNoted> noted;

  HRESULT WINAPI SetHwndProp(HWND window, DWORD object, DWORD child, MSAAPROPID property, VARIANT value) override {
    noted.push_back({window, object, child, property, value});
    return S_OK;
  }
  HRESULT WINAPI QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return 1; }
  ULONG WINAPI Release() override { return 1; }
  HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
  HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHwndPropStr(HWND, DWORD, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearHwndProps(HWND, DWORD, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
  HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override { return E_NOTIMPL; }
};

// Whether this system keeps Active Accessibility's annotations (Windows does; Wine 8 does not):
// tried on a window of its own.
bool AnnotationsKept() {
  const CLSID servicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
  const IID servicesInterface = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(servicesClass, nullptr, CLSCTX_INPROC_SERVER, servicesInterface,
                              reinterpret_cast<void**>(&services))))
    return false;
  HWND scratch = CreateWindowExW(0, L"STATIC", L"scratch", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const bool kept = MarkAsAlert(scratch, *services) && AccessibleRole(scratch) == ROLE_SYSTEM_ALERT;
  DestroyWindow(scratch);
  services->Release();
  return kept;
}

// The events this process raised, as a screen reader hears of them.
struct TRaisedEvent {
  DWORD event;
  HWND window;
  std::wstring text;  // the window's text when it was raised
};
std::vector<TRaisedEvent> RaisedEvents;

void CALLBACK NoteEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (window && object == OBJID_CLIENT && child == CHILDID_SELF)
    RaisedEvents.push_back({event, window, WindowText(window)});
}

// WCAG's contrast ratio of two colours: 4.5 or more reads as normal text.
double Luminance(COLORREF color) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(color)) + 0.7152 * channel(GetGValue(color)) + 0.0722 * channel(GetBValue(color));
}
double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A high-contrast theme for the life of the object (the flag and its colours, as Windows
// sets them together), the user's own back afterwards.
class THighContrastTheme {
public:
  THighContrastTheme(const std::vector<std::pair<int, COLORREF>>& colors) {
    for (const auto& color : colors) {
      FIndexes.push_back(color.first);
      FSaved.push_back(GetSysColor(color.first));
      FColors.push_back(color.second);
    }
    SetSysColors(static_cast<int>(FIndexes.size()), FIndexes.data(), FColors.data());
    HIGHCONTRASTW on{sizeof on, HCF_HIGHCONTRASTON, nullptr};
    FOn = SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof on, &on, 0) && HighContrast();
  }
  ~THighContrastTheme() {
    HIGHCONTRASTW off{sizeof off, 0, nullptr};
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof off, &off, 0);
    SetSysColors(static_cast<int>(FIndexes.size()), FIndexes.data(), FSaved.data());
  }
  bool On() const { return FOn; }

private:
  std::vector<int> FIndexes;
  std::vector<COLORREF> FSaved, FColors;
  bool FOn = false;
};

class AccessibilityTest : public WizardTest {
protected:
  // Listens to `event` from this process, out of context as a screen reader does.
  void Listen(DWORD event) {
    RaisedEvents.clear();
    FHook = SetWinEventHook(event, event, nullptr, NoteEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(FHook);
  }
  void TearDown() override {
    if (FHook) UnhookWinEvent(FHook);
    FHook = nullptr;
    WizardTest::TearDown();
  }
  // The texts of the windows that raised the events heard so far, after the messages that
  // carry them.
  std::vector<std::wstring> Heard(HWND window) {
    PumpUntil([] { return false; }, 300);
    std::vector<std::wstring> texts;
    for (const TRaisedEvent& raised : RaisedEvents)
      if (raised.window == window) texts.push_back(raised.text);
    return texts;
  }
  void Send(UINT message, WPARAM wParam = 0) { SendMessageW(form->Handle(), message, wParam, 0); }

private:
  HWINEVENTHOOK FHook = nullptr;
};

TEST_F(AccessibilityTest, EveryBoxIsNamedByTheLabelBeforeIt) {
  for (const char* language : {"1033", "2052"}) {
    SCOPED_TRACE(language);
    SetEnvironmentVariableA("U3_ENV_LANGUAGE", language);
    Open();
    struct TNamedBox {
      TControl* box;
      TControl* namer;  // the control on screen whose text names the box
    };
    const TNamedBox boxes[] = {
        {&form->edtOptions1ProgramFolder, &form->lbOptions1ProgamFolder},
        {&form->edtOptions1RecordFolder, &form->lbOptions1RecordFolder},
        {&form->edtOptions1OfflineRecordFolder, &form->lbOptions1OfflineRecordFolder},
        {&form->cbCompressFormat, &form->cbOptions2Convert},
        {&form->cbMp3SampleRate, &form->lbMp3SampleRate},
        {&form->cbMp3Birate, &form->lbMp3Birate},
        {&form->cbOggSampleRate, &form->lbOggSampleRate},
        {&form->cbOggQuality, &form->lbOggQuality},
        {&form->cbWmaSampleRate, &form->lbWmaSampleRate},
        {&form->cbWmaQuality, &form->lbWmaQuality},
        {&form->cbFlacSampleRate, &form->lbFlacSampleRate},
        {&form->cbFlacQuality, &form->lbFlacQuality},
        {&form->pbProgress, &form->lbProgressDetails},
    };
    for (const TNamedBox& named : boxes) {
      const std::wstring expected = named.namer->Text();
      SCOPED_TRACE(WideToAnsi(expected));
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(LabelOf(named.box->Handle()), expected);
      // Wine names its accessible edit boxes this way too: what a screen reader reads.
      wchar_t className[32] = {};
      GetClassNameW(named.box->Handle(), className, 32);
      if (lstrcmpiW(className, L"Edit") == 0) {
        EXPECT_EQ(AccessibleName(named.box->Handle()), expected);
      }
    }
    TearDown();
  }
  SetEnvironmentVariableA("U3_ENV_LANGUAGE", nullptr);
}

TEST_F(AccessibilityTest, EveryMoveOfTheProgressBarIsHeard) {
  GoToAudioPage();
  Send(WM_SETUP_STARTED);
  Listen(EVENT_OBJECT_VALUECHANGE);
  for (int step = 1; step <= 3; ++step) Send(WM_SETUP_STEP, step);
  EXPECT_EQ(Heard(form->pbProgress.Handle()).size(), 3u);
}

TEST_F(AccessibilityTest, TheFinishPagesTitleIsSaidOnSuccessAndOnFailure) {
  for (const bool success : {true, false}) {
    SCOPED_TRACE(success ? "success" : "failure");
    GoToAudioPage();
    Listen(EVENT_SYSTEM_ALERT);
    if (success) {
      form->btnNext.Click();  // the real installation, to its end
      ASSERT_TRUE(PumpUntil([&] { return form->PageState() == 4; }));
    } else {
      Send(WM_SETUP_STARTED);
      Send(WM_SETUP_FAILED, 1);
    }
    const std::vector<std::wstring> heard = Heard(form->lbFinishTitle.Handle());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], success ? L"Completing the Quorvel Palvo Recorder Setup Wizard"
                                : L"Installation process error, please reinstall the application");
    // Where the system keeps annotations (not Wine's), readers find an alert there.
    if (AnnotationsKept()) {
      EXPECT_EQ(AccessibleRole(form->lbFinishTitle.Handle()), ROLE_SYSTEM_ALERT);
    }
    TearDown();
    SetUp();
  }
}

// Readers say an alert only of an object whose role is an alert: the announced window is
// annotated as one, on its own client object.
TEST_F(AccessibilityTest, AnAnnouncedWindowIsMarkedAsAnAlert) {
  Open();
  TNotedAnnotations annotations;
  ASSERT_TRUE(MarkAsAlert(form->lbFinishTitle.Handle(), annotations));
  ASSERT_EQ(annotations.noted.size(), 1u);
  const TNotedAnnotations::TNoted& noted = annotations.noted[0];
  EXPECT_EQ(noted.window, form->lbFinishTitle.Handle());
  EXPECT_EQ(noted.object, static_cast<DWORD>(OBJID_CLIENT));
  EXPECT_EQ(noted.child, static_cast<DWORD>(CHILDID_SELF));
  const GUID role = {0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};  // PROPID_ACC_ROLE
  EXPECT_TRUE(IsEqualGUID(noted.property, role));
  EXPECT_EQ(noted.value.vt, VT_I4);
  EXPECT_EQ(noted.value.lVal, ROLE_SYSTEM_ALERT);
}

TEST_F(AccessibilityTest, EveryTextIsReadableInAHighContrastTheme) {
  // Windows' "High Contrast Black": white on black. (Wine keeps no high-contrast flag, so
  // only the colours change here.)
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  THighContrastTheme theme({{COLOR_BTNFACE, black}, {COLOR_BTNTEXT, white}, {COLOR_WINDOW, black},
                            {COLOR_WINDOWTEXT, white}, {COLOR_SCROLLBAR, black}});
  Open();
  HDC dc = CreateCompatibleDC(nullptr);
  int texts = 0;
  for (const TLayoutEntry& entry : form->LayoutEntries()) {
    HWND window = entry.control->Handle();
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    const bool label = lstrcmpiW(className, L"Static") == 0;
    if (!label && lstrcmpiW(className, L"Button") != 0) continue;
    SCOPED_TRACE(WideToAnsi(entry.control->Text()));
    // What the control asks its parent for before it draws its text.
    SetTextColor(dc, black);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(window), label ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    LOGBRUSH background{};
    ASSERT_TRUE(brush && GetObjectW(brush, sizeof background, &background));
    EXPECT_GE(Contrast(GetTextColor(dc), background.lbColor), 4.5);
    ++texts;
  }
  DeleteDC(dc);
  EXPECT_GT(texts, 40);
}

}  // namespace
