#pragma once
// Every control's place and size on the wizard at 96 dots per inch, as the wizard's
// documentation gives them (written from it, never from the program's layout table), with the
// few boxes the program deliberately made otherwise, and why.
#include "MainForm.h"

struct TDocumentedPlace {
  TControl& (*control)(TFormMain& form);
  const char* name;
  int left, top, width, height;
};

#define RZ_AT(member) [](TFormMain& form) -> TControl& { return form.member; }, #member

inline const TDocumentedPlace DocumentedPlaces[] = {
    // The frame and the welcome page.
    {RZ_AT(PageControl1), -3, -27, 500, 318},
    {RZ_AT(Panel1), 0, 288, 500, 3},
    {RZ_AT(btnPrev), 200, 299, 75, 25},
    {RZ_AT(btnNext), 281, 299, 75, 25},
    {RZ_AT(btnCancel), 400, 299, 75, 25},
    {RZ_AT(Image1), 0, 0, 150, 290},
    // Documented 297 x 81, which reaches 8 pixels into the detail label below it: the box ends
    // where that one begins, so that neither covers the other.
    {RZ_AT(lbWelcomeTitle), 185, 30, 297, 73},
    {RZ_AT(lbWelcomeDetail), 185, 103, 297, 121},
    // The folder page. The three folder labels are documented 447 x 22 and 385 x 22 wide,
    // reaching under the edit boxes and Browse buttons below and beside them (their text is
    // one line of at most 297 pixels): their boxes were fitted so that screen readers find
    // each edit box's label right before it.
    {RZ_AT(lbOptions1Title), 24, 16, 417, 25},
    {RZ_AT(lbOptions1Detail), 54, 47, 417, 25},
    {RZ_AT(Image3), 425, 10, 49, 49},
    {RZ_AT(TntPanel4), 0, 74, 492, 212},
    {RZ_AT(lbOptions1ProgamFolder), 16, 26, 297, 17},
    {RZ_AT(edtOptions1ProgramFolder), 16, 43, 297, 22},
    {RZ_AT(btnBrowserFolder), 319, 40, 75, 25},
    {RZ_AT(lbOptions1RecordFolder), 16, 77, 297, 17},
    {RZ_AT(edtOptions1RecordFolder), 16, 94, 297, 22},
    {RZ_AT(btnBrowserRecordFolder), 319, 91, 75, 25},
    {RZ_AT(lbOptions1OfflineRecordFolder), 16, 127, 297, 18},
    {RZ_AT(edtOptions1OfflineRecordFolder), 16, 145, 297, 22},
    {RZ_AT(btnBrowserOfflineRecordFolder), 319, 142, 75, 25},
    {RZ_AT(lbWin7Error), 16, 182, 417, 25},
    // The audio format page and its four format pages.
    {RZ_AT(lbOptions2Title), 24, 16, 417, 25},
    {RZ_AT(TntPanel5), 0, 43, 492, 243},
    {RZ_AT(cbOptions2Convert), 15, 9, 218, 17},
    {RZ_AT(cbCompressFormat), 33, 29, 346, 22},
    {RZ_AT(pgAudioFormat), 29, 39, 445, 174},
    {RZ_AT(cbOptions2SeparateChannel), 15, 190, 426, 17},
    {RZ_AT(cbOptions2RemoveWav), 15, 216, 414, 17},
    {RZ_AT(lbMp3SampleRate), 2, 19, 87, 13},
    {RZ_AT(cbMp3SampleRate), 90, 13, 145, 22},
    {RZ_AT(lbMp3Birate), 3, 46, 87, 13},
    {RZ_AT(cbMp3Birate), 90, 40, 145, 22},
    {RZ_AT(lbMp3Note), 3, 80, 87, 13},
    {RZ_AT(lbMp3Tips), 3, 103, 406, 49},
    {RZ_AT(lbOggSampleRate), 2, 19, 87, 13},
    {RZ_AT(cbOggSampleRate), 90, 13, 145, 22},
    {RZ_AT(lbOggQuality), 3, 46, 87, 13},
    {RZ_AT(cbOggQuality), 90, 40, 145, 22},
    {RZ_AT(lbOggBirate), 3, 80, 87, 13},
    {RZ_AT(lbOggTips), 3, 100, 405, 51},
    {RZ_AT(lbWmaSampleRate), 2, 19, 87, 13},
    {RZ_AT(cbWmaSampleRate), 90, 13, 145, 22},
    {RZ_AT(lbWmaQuality), 3, 46, 87, 13},
    {RZ_AT(cbWmaQuality), 90, 40, 145, 22},
    {RZ_AT(lbWmaBirate), 3, 80, 87, 13},
    {RZ_AT(lbWmaTips), 3, 100, 405, 45},
    {RZ_AT(lbFlacSampleRate), 2, 19, 87, 13},
    {RZ_AT(cbFlacSampleRate), 90, 13, 145, 22},
    {RZ_AT(lbFlacQuality), 3, 46, 87, 13},
    {RZ_AT(cbFlacQuality), 90, 40, 145, 22},
    {RZ_AT(lbFlacBirate), 3, 80, 87, 13},
    {RZ_AT(lbFlacTips), 3, 99, 422, 47},
    // The progress and finish pages.
    {RZ_AT(lbProgressTitle), 24, 16, 417, 25},
    {RZ_AT(Image4), 422, 10, 49, 49},
    {RZ_AT(TntPanel3), 0, 74, 492, 212},
    {RZ_AT(lbProgressDetails), 24, 19, 447, 38},
    {RZ_AT(pbProgress), 24, 63, 417, 17},
    {RZ_AT(Image2), 0, 0, 150, 290},
    {RZ_AT(lbFinishTitle), 185, 30, 297, 52},
    {RZ_AT(lbFinishDetails), 185, 103, 297, 58},
    {RZ_AT(cbCreateDesktopShortcut), 185, 196, 218, 17},
    {RZ_AT(cbCreateQuickLanchShortcut), 185, 221, 218, 17},
    {RZ_AT(cbAutorun), 185, 246, 218, 17},
};

#undef RZ_AT
