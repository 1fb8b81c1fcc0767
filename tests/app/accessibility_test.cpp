// The wizard for screen readers: every box that has no text of its own (edit boxes, combo
// boxes, the progress bar) is named by the label right before it, as Active Accessibility
// looks for it, in both languages.
#include "WizardTestSupport.h"

#include <oleacc.h>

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
    TearDown();
    SetUp();
  }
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
