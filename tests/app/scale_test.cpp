// The wizard at the display's scale (the program declares itself DPI-aware; this test program
// says so at its start): every control stands where its documented 96-DPI figures times the
// scale put it (DocumentedLayout.h; the pages' own boxes, which are not documented, where the
// layout puts them), and no text is cut off its box, in either language. Run at 96, 144 and 192
// dots per inch (tests/app/CMakeLists.txt).
#include "DocumentedLayout.h"
#include "WizardTestSupport.h"

#include "AnsiText.h"

#include <algorithm>
#include <cstdlib>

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
    std::size_t documented = 0;
    for (const TLayoutEntry& entry : form->LayoutEntries()) {
      const RECT place = PlaceOf(entry.control->Handle());
      wchar_t className[32] = {};
      GetClassNameW(entry.control->Handle(), className, 32);
      SCOPED_TRACE(WideToAnsi(className) + " " + WideToAnsi(entry.control->Text()));
      int left = entry.left, top = entry.top, width = entry.width, height = entry.height;
      for (const TDocumentedPlace& figures : DocumentedPlaces)
        if (&figures.control(*form) == entry.control) {
          left = figures.left, top = figures.top, width = figures.width, height = figures.height;
          ++documented;
        }
      // Every edge scaled: boxes that meet at 96 dots per inch meet at every scale.
      EXPECT_EQ(place.left, MulDiv(left, dpi, 96));
      EXPECT_EQ(place.top, MulDiv(top, dpi, 96));
      EXPECT_EQ(place.right, MulDiv(left + width, dpi, 96));
      // A combo box's window holds its drop-down list too.
      if (std::wstring(className) != L"ComboBox") {
        EXPECT_EQ(place.bottom, MulDiv(top + height, dpi, 96));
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
    EXPECT_EQ(documented, std::size(DocumentedPlaces)) << "every documented control is laid out";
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
  using TAdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  const auto adjustForDpi = reinterpret_cast<TAdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  ASSERT_TRUE(adjustForDpi);
  for (const int dpi : {first == 192 ? 120 : 192, first}) {
    SCOPED_TRACE(dpi);
    // Asked first, the window gives its size at the new scale: the client area scaled, in a
    // frame made for that scale (Windows would scale the whole window).
    SIZE asked{0, 0};
    EXPECT_TRUE(SendMessageW(form->Handle(), 0x02E4 /* WM_GETDPISCALEDSIZE */, dpi, reinterpret_cast<LPARAM>(&asked)));
    RECT frame{0, 0, MulDiv(489, dpi, 96), MulDiv(331, dpi, 96)};
    adjustForDpi(&frame, GetWindowLongW(form->Handle(), GWL_STYLE), FALSE, GetWindowLongW(form->Handle(), GWL_EXSTYLE), dpi);
    EXPECT_EQ(asked.cx, frame.right - frame.left);
    EXPECT_EQ(asked.cy, frame.bottom - frame.top);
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

// The page icon, drawn at its own size in its box's middle, grows with the scale as the
// banners do.
TEST_F(ScaleTest, TheCentredPictureIsDrawnAtItsOwnSizeTimesTheScale) {
  ASSERT_TRUE(DpiAware);
  Open();
  form->Show();  // as the program does: the pictures load when the window first shows
  TJpegImage& icon = form->Image3;
  ASSERT_TRUE(icon.HasPicture());
  RECT box;
  GetClientRect(icon.Handle(), &box);
  // Drawn on a colour the picture has nowhere, to find where it went.
  const COLORREF none = RGB(255, 0, 255);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), box.right, -box.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH fill = CreateSolidBrush(none);
  FillRect(dc, &box, fill);
  DeleteObject(fill);
  icon.Paint(dc);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  RECT drawn{box.right, box.bottom, 0, 0};
  for (int y = 0; y < box.bottom; ++y)
    for (int x = 0; x < box.right; ++x)
      if ((pixels[y * box.right + x] & 0xFFFFFF) != 0xFF00FF) {
        drawn.left = std::min<LONG>(drawn.left, x);
        drawn.top = std::min<LONG>(drawn.top, y);
        drawn.right = std::max<LONG>(drawn.right, x + 1);
        drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
      }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  const SIZE own = icon.PictureSize();
  // (Its box, scaled by its edges, may be a pixel smaller: the whole picture is shown.)
  EXPECT_EQ(drawn.right - drawn.left, std::min<LONG>(MulDiv(own.cx, form->Dpi(), 96), box.right));
  EXPECT_EQ(drawn.bottom - drawn.top, std::min<LONG>(MulDiv(own.cy, form->Dpi(), 96), box.bottom));
  EXPECT_GE(drawn.right - drawn.left, MulDiv(own.cx, form->Dpi(), 96) - 1);
  // In the box's middle.
  EXPECT_LE(std::abs(drawn.left - (box.right - drawn.right)), 1);
  EXPECT_LE(std::abs(drawn.top - (box.bottom - drawn.bottom)), 1);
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
