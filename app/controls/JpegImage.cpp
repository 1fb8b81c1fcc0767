// The JPEG picture control: the picture is decoded by OLE (OleLoadPicture) from a copy of
// the resource's bytes and drawn with IPicture::Render. Controls that show the same picture
// share one decoded IPicture.
#include "Controls.h"
#include "Form.h"

#include <algorithm>

TJpegImage::~TJpegImage() {
  if (FPicture) FPicture->Release();
}

bool TJpegImage::LoadFromResource(HMODULE module, const wchar_t* name) {
  HRSRC resource = FindResourceW(module, name, L"JPEG");
  if (!resource) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  DWORD size = SizeofResource(module, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return false;

  // The stream owns a movable copy of the bytes and frees it when released.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return false;
  void* target = GlobalLock(copy);
  CopyMemory(target, bytes, size);
  GlobalUnlock(copy);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
    GlobalFree(copy);
    return false;
  }
  IPicture* picture = nullptr;
  HRESULT result = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                  reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(result) || !picture) return false;
  if (FPicture) FPicture->Release();
  FPicture = picture;
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
  return true;
}

bool TJpegImage::SharePicture(const TJpegImage& source) {
  if (!source.FPicture) return false;
  source.FPicture->AddRef();
  if (FPicture) FPicture->Release();
  FPicture = source.FPicture;
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
  return true;
}

SIZE TJpegImage::PictureSize() const {
  SIZE size{0, 0};
  if (!FPicture) return size;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  FPicture->get_Width(&width);
  FPicture->get_Height(&height);
  HDC screen = GetDC(nullptr);
  // HIMETRIC is 0.01 mm; 2540 of them make an inch.
  size.cx = MulDiv(width, GetDeviceCaps(screen, LOGPIXELSX), 2540);
  size.cy = MulDiv(height, GetDeviceCaps(screen, LOGPIXELSY), 2540);
  ReleaseDC(nullptr, screen);
  return size;
}

void TJpegImage::Paint(HDC dc) {
  if (!FPicture) return;
  RECT box;
  GetClientRect(FHandle, &box);
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  FPicture->get_Width(&width);
  FPicture->get_Height(&height);
  int x = 0, y = 0, cx = box.right, cy = box.bottom;
  if (!Stretch) {
    // Its own size at 96 dots per inch, grown with the window's scale; a box of the same size
    // at 96 may come out a pixel smaller for rounding, and the whole picture stays in it.
    const SIZE own = PictureSize();
    cx = std::min<int>(FForm ? FForm->Scale(own.cx) : own.cx, box.right);
    cy = std::min<int>(FForm ? FForm->Scale(own.cy) : own.cy, box.bottom);
    x = (box.right - cx) / 2;
    y = (box.bottom - cy) / 2;
  }
  // Scaled for a display scale above 96 dots per inch: smoothly. At 96 the picture is drawn
  // as it always was.
  if (FForm && FForm->Dpi() != 96) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
  FPicture->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr);
}
