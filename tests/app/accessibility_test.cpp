// The wizard for screen readers: every box that has no text of its own (edit boxes, combo
// boxes, the progress bar) is named by the label right before it, as Active Accessibility
// looks for it, in both languages.
#include "WizardTestSupport.h"

#include <oleacc.h>

#include "AnsiText.h"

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

class AccessibilityTest : public WizardTest {};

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

}  // namespace
