// The wizard at the display's scale (the program declares itself DPI-aware; this test program
// says so at its start): every control stands where the layout's 96-DPI figures times the scale
// put it, and no text is cut off its box, in either language. Run at 96, 144 and 192 dots per
// inch (tests/app/CMakeLists.txt).
#include "WizardTestSupport.h"

#include "AnsiText.h"

namespace {

// Windows Vista and later: this process is DPI-aware, as the setup's manifest declares.
const bool DpiAware = SetProcessDPIAware() != FALSE;

class ScaleTest : public WizardTest {
protected:
  // Where a control stands in its parent's client area.
  static RECT PlaceOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Every control where the layout's figures times `dpi` / 96 put it, in a font made for `dpi`.
  void ExpectLaidOutFor(int dpi) {
    EXPECT_EQ(form->Dpi(), dpi);
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, MulDiv(489, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(331, dpi, 96));
    for (const TLayoutEntry& entry : form->LayoutEntries()) {
      const RECT place = PlaceOf(entry.control->Handle());
      wchar_t className[32] = {};
      GetClassNameW(entry.control->Handle(), className, 32);
      SCOPED_TRACE(WideToAnsi(className) + " " + WideToAnsi(entry.control->Text()));
      EXPECT_EQ(place.left, MulDiv(entry.left, dpi, 96));
      EXPECT_EQ(place.top, MulDiv(entry.top, dpi, 96));
      EXPECT_EQ(place.right - place.left, MulDiv(entry.width, dpi, 96));
      // A combo box's window holds its drop-down list too.
      if (std::wstring(className) != L"ComboBox") {
        EXPECT_EQ(place.bottom - place.top, MulDiv(entry.height, dpi, 96));
      }
      if (std::wstring(className) == L"RzSelfDrawn") continue;  // draws no text: keeps no font
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(entry.control->Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
      const int scaled = MulDiv(entry.font ? entry.font->height : 11, dpi, 96);
      const bool oneLineLabel = std::wstring(className) == L"Static" &&
                                (GetWindowLongW(entry.control->Handle(), GWL_STYLE) & SS_TYPEMASK) != SS_LEFT;
      if (oneLineLabel) {
        // A label of one line may take a smaller height to show its whole text.
        EXPECT_LE(-font.lfHeight, scaled);
        EXPECT_GE(-font.lfHeight, scaled * 3 / 4);
      } else {
        EXPECT_EQ(-font.lfHeight, scaled) << "a font made for the scale";
      }
    }
  }
};

TEST_F(ScaleTest, EveryControlStandsWhereItsFiguresSayAtTheDisplaysScale) {
  ASSERT_TRUE(DpiAware);
  Open();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  SCOPED_TRACE("laid out for the display's dots per inch");
  ExpectLaidOutFor(dpi);
}

// Moved to a monitor of another scale, the window takes the size Windows suggests and lays
// itself out again; back on the first one, it is as it was.
TEST_F(ScaleTest, AMoveToAMonitorOfAnotherScaleLaysTheWindowOutAgain) {
  ASSERT_TRUE(DpiAware);
  Open();
  const int first = form->Dpi();
  for (const int dpi : {first == 192 ? 120 : 192, first}) {
    SCOPED_TRACE(dpi);
    // What Windows suggests: the window for the client area at the new scale.
    RECT suggested{40, 30, 40 + MulDiv(489, dpi, 96), 30 + MulDiv(331, dpi, 96)};
    AdjustWindowRectEx(&suggested, GetWindowLongW(form->Handle(), GWL_STYLE), FALSE,
                       GetWindowLongW(form->Handle(), GWL_EXSTYLE));
    SendMessageW(form->Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT window;
    GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.left, suggested.left);
    EXPECT_EQ(window.top, suggested.top);
    EXPECT_EQ(window.right - window.left, suggested.right - suggested.left);
    ExpectLaidOutFor(dpi);
  }
}

// Each label's text, in the font it shows and at its width, needs no more room than its box has.
TEST_F(ScaleTest, NoTextIsCutOffItsBox) {
  ASSERT_TRUE(DpiAware);
  Open();
  HDC dc = GetDC(form->Handle());
  for (const TLayoutEntry& entry : form->LayoutEntries()) {
    wchar_t className[32] = {};
    GetClassNameW(entry.control->Handle(), className, 32);
    const std::wstring text = entry.control->Text();
    if (std::wstring(className) != L"Static" || text.empty()) continue;
    SCOPED_TRACE(WideToAnsi(text));
    RECT box;
    GetClientRect(entry.control->Handle(), &box);
    RECT needed = box;
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(entry.control->Handle(), WM_GETFONT, 0, 0)));
    const bool wraps = (GetWindowLongW(entry.control->Handle(), GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
    DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, before);
    EXPECT_LE(needed.bottom - needed.top, box.bottom - box.top) << "lines below the box";
    EXPECT_LE(needed.right - needed.left, box.right - box.left) << "a line wider than the box";
  }
  ReleaseDC(form->Handle(), dc);
}

}  // namespace
