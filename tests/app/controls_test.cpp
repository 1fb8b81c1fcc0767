// The control layer on real windows: routing of notifications from nested controls,
// check-box and drop-down semantics, the page container, tab order, painting of
// overlapping controls and labels, and JPEG pictures.
#include "controls/Form.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const TFontDesc TestFont{L"Arial", 11, false};

// One control of each kind tested below, all laid out from a single table, so parents, tab order
// and z order all come from its rows.
class TTestForm : public TForm {
public:
  TPanel panel{pbTiled, COLOR_SCROLLBAR};
  TButton button;
  TCheckBox check;
  TComboBox combo;
  TEdit edit;
  TPageControl pages;
  TTabSheet page0, page1;
  TLabel label;
  TJpegImage picture;

  // The window is made first so that CreateControls has a parent. The method returns false only
  // when that window cannot be made.
  bool Create() {
    if (!CreateFormWindow(L"controls", 400, 400, TestFont)) return false;
    // Each row gives the control, its parent (nullptr for the form), left, top, width and height
    // in the parent, the tab position (NoTab keeps it out of the Tab cycle) and flags. Both sheets
    // are flagged lfHidden, and the picture is sized to the banner's 165 by 314 pixels.
    const TLayoutEntry layout[] = {
        {&panel, nullptr, 0, 0, 400, 200, nullptr, NoTab, lfNone},
        {&button, &panel, 10, 10, 75, 25, nullptr, 2, lfNone},
        {&check, &panel, 10, 40, 100, 17, nullptr, 0, lfNone},
        {&combo, &panel, 10, 70, 100, 22, nullptr, 3, lfNone},
        {&edit, &panel, 10, 100, 100, 22, nullptr, 1, lfNone},
        {&pages, nullptr, 0, 200, 400, 200, nullptr, NoTab, lfNone},
        {&page0, &pages, 0, 0, 400, 200, nullptr, NoTab, lfHidden},
        {&page1, &pages, 0, 0, 400, 200, nullptr, NoTab, lfHidden},
        {&label, &page1, 0, 0, 200, 20, nullptr, NoTab, lfWordWrap},
        {&picture, &page0, 0, 0, 165, 314, nullptr, NoTab, lfNone},
    };
    // Row order also sets the z order: earlier rows lie above later ones.
    CreateControls(layout);
    return true;
  }
};

class ControlsTest : public ::testing::Test {
protected:
  // Every test gets a freshly created form, and a fatal failure here skips the test body.
  void SetUp() override { ASSERT_TRUE(form.Create()); }
  // What a control's window tells its parent when the user acts on it.
  static void UserNotifies(TControl& control, WORD code) {
    // Sends WM_COMMAND with the control's ID and the notification code to the control's parent, as
    // Windows does for real input. This exercises the routing from the parent back to the
    // control's handler.
    SendMessageW(GetParent(control.Handle()), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(control.Handle()), code),
                 reinterpret_cast<LPARAM>(control.Handle()));
  }
  TTestForm form;
};

// BM_CLICK makes the button notify its parent, the panel. A count of 1 shows the panel passes it
// on to onClick. Once the button is disabled, Click from code is ignored too.
TEST_F(ControlsTest, ClickOfAButtonOnAPanelReachesTheButtonsHandler) {
  int clicks = 0;
  form.button.onClick = [&] { ++clicks; };
  SendMessageW(form.button.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  form.button.SetEnabled(false);
  form.button.Click();
  EXPECT_EQ(clicks, 1) << "a disabled button does not respond";
}

// onClick fires on each real change of the checked state, from the user or from SetChecked, but
// not when SetChecked repeats the state.
TEST_F(ControlsTest, CheckBoxRaisesClickWheneverItsStateChanges) {
  int clicks = 0;
  form.check.onClick = [&] { ++clicks; };
  SendMessageW(form.check.Handle(), BM_CLICK, 0, 0);  // the user
  EXPECT_TRUE(form.check.Checked());
  EXPECT_EQ(clicks, 1);
  form.check.SetChecked(true);  // no change
  EXPECT_EQ(clicks, 1);
  form.check.SetChecked(false);  // the program
  EXPECT_FALSE(form.check.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ComboItemFromCodeRaisesNothingAndOutOfRangeLeavesNoSelection) {
  int changes = 0;
  form.combo.onChange = [&] { ++changes; };
  form.combo.SetItems({L"a", L"b", L"c"});
  form.combo.SetItemIndex(2);
  EXPECT_EQ(form.combo.ItemIndex(), 2);
  // Index 1 is set first in each pass, so keeping the old selection instead of clearing it to -1
  // would be caught. Neither SetItems nor SetItemIndex may raise onChange.
  for (int outside : {3, 200, -1, -5}) {
    form.combo.SetItemIndex(1);
    form.combo.SetItemIndex(outside);
    EXPECT_EQ(form.combo.ItemIndex(), -1) << outside;
  }
  EXPECT_EQ(changes, 0);
  // CB_SETCURSEL selects without notifying, so UserNotifies supplies the CBN_SELCHANGE a user's
  // pick would send.
  SendMessageW(form.combo.Handle(), CB_SETCURSEL, 1, 0);
  UserNotifies(form.combo, CBN_SELCHANGE);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.combo.Item(1), L"b");
}

TEST_F(ControlsTest, PageContainerShowsOnePageAndRaisesNoChangeFromCode) {
  int changes = 0;
  form.pages.onChange = [&] { ++changes; };
  // Both sheets count as pages because the table makes the container their parent. Switching from
  // code shows only the active sheet and raises no onChange.
  ASSERT_EQ(form.pages.PageCount(), 2);
  form.pages.SetActivePageIndex(1);
  EXPECT_EQ(form.pages.ActivePageIndex(), 1);
  EXPECT_TRUE(form.page1.Visible());
  EXPECT_FALSE(form.page0.Visible());
  form.pages.SetActivePageIndex(0);
  EXPECT_TRUE(form.page0.Visible());
  EXPECT_FALSE(form.page1.Visible());
  EXPECT_EQ(changes, 0);
}

TEST_F(ControlsTest, DisablingThePageContainerDisablesTheControlsOnItsPages) {
  // The label sits on page1 inside the container, so disabling reaches two levels down, and
  // enabling restores it.
  form.pages.SetEnabled(false);
  EXPECT_FALSE(form.pages.Enabled());
  EXPECT_FALSE(form.label.Enabled());
  form.pages.SetEnabled(true);
  EXPECT_TRUE(form.label.Enabled());
}

TEST_F(ControlsTest, TabKeyFollowsTheTablesTabOrder) {
  // Check box 0, edit 1, button 2, combo 3; the pages hold nothing that takes the focus.
  ShowWindow(form.Handle(), SW_SHOW);
  EXPECT_EQ(form.NextTabControl(nullptr, true), &form.check);
  EXPECT_EQ(form.NextTabControl(form.check.Handle(), true), &form.edit);
  EXPECT_EQ(form.NextTabControl(form.edit.Handle(), true), &form.button);
  EXPECT_EQ(form.NextTabControl(form.button.Handle(), true), &form.combo);
  EXPECT_EQ(form.NextTabControl(form.combo.Handle(), true), &form.check);
  EXPECT_EQ(form.NextTabControl(form.check.Handle(), false), &form.combo);
  form.edit.SetEnabled(false);
  EXPECT_EQ(form.NextTabControl(form.check.Handle(), true), &form.button);

  // The Tab key itself.
  SetFocus(form.check.Handle());
  // HandleDialogKey returns true when it took the key. The edit is still disabled, so Tab from the
  // check box lands on the button.
  MSG tab{form.check.Handle(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(form.HandleDialogKey(tab));
  EXPECT_EQ(GetFocus(), form.button.Handle());
}

// Lets the form handle what is posted to it (its focus checks).
void PumpMessages() {
  // Dispatches only what is already queued and returns as soon as the queue is empty; it never
  // waits.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The panel holds every control in the tab order, so hiding it leaves nothing to take the focus.
// Showing it again returns the focus to the button that last had it. Each step is pumped before it
// is checked.
TEST_F(ControlsTest, FocusLeavesADisabledOrHiddenControlAndComesBack) {
  ShowWindow(form.Handle(), SW_SHOW);
  SetActiveWindow(form.Handle());
  form.FocusControl(&form.edit);
  ASSERT_EQ(GetFocus(), form.edit.Handle());
  form.edit.SetEnabled(false);
  PumpMessages();
  EXPECT_EQ(GetFocus(), form.button.Handle()) << "on to the next control in tab order";
  form.panel.SetVisible(false);
  PumpMessages();
  EXPECT_EQ(GetFocus(), form.Handle()) << "nothing can take it: the window keeps the keys";
  form.panel.SetVisible(true);
  PumpMessages();
  EXPECT_EQ(GetFocus(), form.button.Handle()) << "back where it was";
}

// Enter clicks the focused control when it is a button, and DefaultButton otherwise. The button is
// both here, so the button, edit and check box passes all add up to three clicks.
TEST_F(ControlsTest, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
  ShowWindow(form.Handle(), SW_SHOW);
  SetActiveWindow(form.Handle());
  int clicks = 0;
  form.button.onClick = [&] { ++clicks; };
  form.DefaultButton = &form.button;
  for (TControl* focus : std::vector<TControl*>{&form.button, &form.edit, &form.check}) {
    form.FocusControl(focus);
    MSG enter{focus->Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(form.HandleDialogKey(enter));
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(form.check.Checked()) << "Enter on a check box presses the default button, it does not tick";
}

TEST_F(ControlsTest, EarlierRowsLieAboveLaterOnes) {
  // The page container comes after the panel in the table: the panel is above it.
  bool panelAbove = false;
  // GW_HWNDPREV walks from the container towards the top of the z order, so meeting the panel on
  // the way shows it lies above.
  for (HWND above = GetWindow(form.pages.Handle(), GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
    panelAbove = panelAbove || above == form.panel.Handle();
  EXPECT_TRUE(panelAbove);
}

TEST_F(ControlsTest, OverlappingControlsNeverPaintOverEachOther) {
  // Whatever order the paint messages come in: a container leaves its children's places
  // alone, and a control is clipped by the siblings above it.
  for (TControl* container : {static_cast<TControl*>(&form.panel), static_cast<TControl*>(&form.pages),
                              static_cast<TControl*>(&form.page1)})
    EXPECT_TRUE(GetWindowLongW(container->Handle(), GWL_STYLE) & WS_CLIPCHILDREN);
  // The panel, pages and page1 must have WS_CLIPCHILDREN, and the overlapping controls
  // WS_CLIPSIBLINGS; page1 needs both. Checking styles instead of pixels makes the test
  // independent of paint timing.
  for (TControl* control : {static_cast<TControl*>(&form.label), static_cast<TControl*>(&form.picture),
                            static_cast<TControl*>(&form.button), static_cast<TControl*>(&form.page1)})
    EXPECT_TRUE(GetWindowLongW(control->Handle(), GWL_STYLE) & WS_CLIPSIBLINGS);
}

TEST_F(ControlsTest, LabelPaintsItsBoxInItsParentsColourWithItsText) {
  form.label.SetText(L"Select Installation Folder Options");
  // Let the label paint itself into a red bitmap, as it paints on the screen.
  BITMAPINFO info{};
  // The negative height (-20) makes the DIB top-down: pixel i lies at x = i % 200, y = i / 200. At
  // 32 bits per pixel each pixel reads as one DWORD.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 200, 20};
  // Neither background nor text should be red, so any red left after WM_PRINTCLIENT is a pixel the
  // label did not paint.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  SendMessageW(form.label.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);  // the page's colour
  // A COLORREF keeps red in its low byte, but a 32-bit BI_RGB pixel keeps blue there. The face
  // colour is therefore rebuilt as 0x00RRGGBB before comparing.
  const DWORD faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  int redLeft = 0, text = 0;
  // Every pixel that is neither red nor face colour counts as text, anti-aliased edges included.
  // More than 50 of them means text was drawn.
  for (int i = 0; i < 200 * 20; ++i) {
    const DWORD rgb = pixels[i] & 0xFFFFFF;
    if (rgb == 0xFF0000) ++redLeft;
    if (rgb != faceRgb && rgb != 0xFF0000) ++text;
  }
  // Pixel 199 is the end of the top row, so the label must fill its whole 200-pixel box, not only
  // the area behind the text.
  EXPECT_EQ(pixels[199] & 0xFFFFFF, faceRgb) << std::hex << pixels[199];  // past the text's end
  EXPECT_EQ(redLeft, 0);
  EXPECT_GT(text, 50);
  // The old bitmap is selected back before the DIB is deleted, because a bitmap still selected
  // into a DC should not be deleted.
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(ControlsTest, WideTextsRoundTrip) {
  // The text mixes characters above 0xFF with plain ones, so a narrow conversion in either control
  // would show up as a mismatch.
  const std::wstring text = L"\x6977\x4F53 \x00E9 text";
  form.label.SetText(text);
  form.edit.SetText(text);
  EXPECT_EQ(form.label.Text(), text);
  EXPECT_EQ(form.edit.Text(), text);
}

// What `picture` draws into a white 165x314 bitmap, pixel by pixel (0x00RRGGBB).
std::vector<DWORD> DrawnPixels(TJpegImage& picture) {
  BITMAPINFO info{};
  // This uses the same top-down 32-bit layout as the label test, at the banner's size. The white
  // fill shows wherever the picture leaves pixels unpainted.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 165, -314, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // On failure the caller gets an empty vector, which fails its size check instead of reading bits
  // that were never made.
  if (!bitmap) {
    DeleteDC(dc);
    return {};
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 165, 314};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  picture.Paint(dc);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  std::vector<DWORD> drawn(pixels, pixels + 165 * 314);
  // The top byte is unused in BI_RGB, so it is cleared to let whole vectors be compared.
  for (DWORD& pixel : drawn) pixel &= 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return drawn;
}

// The banner's top is dark blue, its bottom teal.
void ExpectBannerColours(const std::vector<DWORD>& drawn) {
  ASSERT_EQ(drawn.size(), 165u * 314u);
  // Samples are taken at x 5 on rows 2 and 310. With 165 pixels a row, the index is row * 165 + x;
  // for example, row 310 gives 51155.
  const DWORD top = drawn[2 * 165 + 5], bottom = drawn[310 * 165 + 5];
  // Blue dominates at the top; green and blue, little red, at the bottom.
  EXPECT_GT(top & 0xFF, (top >> 16) & 0xFF) << std::hex << top;
  EXPECT_LT((top >> 16) & 0xFF, 0x40) << std::hex << top;
  EXPECT_GT((bottom >> 8) & 0xFF, 0x60) << std::hex << bottom;
  EXPECT_LT((bottom >> 16) & 0xFF, 0x50) << std::hex << bottom;
}

TEST_F(ControlsTest, JpegPictureDecodesAndDraws) {
  ASSERT_TRUE(form.picture.LoadFromResource(GetModuleHandleW(nullptr), L"BANNER"));
  SIZE size = form.picture.PictureSize();
  EXPECT_EQ(size.cx, 165);
  EXPECT_EQ(size.cy, 314);
  // A name with no resource makes LoadFromResource return false. The drawing that follows shows
  // the banner loaded before is still there.
  EXPECT_FALSE(form.picture.LoadFromResource(GetModuleHandleW(nullptr), L"NO_SUCH_PICTURE"));
  ExpectBannerColours(DrawnPixels(form.picture));
}

TEST_F(ControlsTest, SharedJpegPictureOutlivesItsSourceAndDrawsAsItsOwnWould) {
  TJpegImage empty;
  // Sharing from an empty source fails and leaves the target without a picture.
  EXPECT_FALSE(form.picture.SharePicture(empty));
  EXPECT_FALSE(form.picture.HasPicture());
  {
    TJpegImage source;
    ASSERT_TRUE(source.LoadFromResource(GetModuleHandleW(nullptr), L"BANNER"));
    ASSERT_TRUE(form.picture.SharePicture(source));
  }  // the source and its reference are gone
  ASSERT_TRUE(form.picture.HasPicture());
  const std::vector<DWORD> shared = DrawnPixels(form.picture);
  ExpectBannerColours(shared);
  // Reloading gives the form's picture its own copy, which must draw exactly like the shared one.
  ASSERT_TRUE(form.picture.LoadFromResource(GetModuleHandleW(nullptr), L"BANNER"));
  EXPECT_TRUE(DrawnPixels(form.picture) == shared);
}

TEST_F(ControlsTest, ClosingTheFormDestroysItsWindow) {
  // After Close the form no longer holds its destroyed window's handle.
  form.Close();
  EXPECT_EQ(form.Handle(), nullptr);
}

}  // namespace
