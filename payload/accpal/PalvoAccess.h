#pragma once
// The COM class of accpal.dll, as its clients see it.
#include <windows.h>
#include <unknwn.h>

#include "ProductNames.h"

// {E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}
static const CLSID CLSID_PalvoAccess = {0xe55f7c0f, 0x6ac9, 0x4b5c, {0x82, 0x5c, 0xc8, 0xda, 0x84, 0x57, 0x8f, 0xe2}};
#define PALVO_ACCESS_CLSID_TEXT L"" RZ_COM_CLASS_ID
#define PALVO_ACCESS_PROGID L"" RZ_COM_PROG_ID

// {4181A062-BBC4-4270-9D75-A8B1423EEA95}
static const IID IID_IPalvoAccess = {0x4181a062, 0xbbc4, 0x4270, {0x9d, 0x75, 0xa8, 0xb1, 0x42, 0x3e, 0xea, 0x95}};

// What the recorder asks of the Palvo client's automation library.
struct IPalvoAccess : public IUnknown {
  // The library's version, major version in the high word (4.5 is 0x00040005).
  virtual HRESULT STDMETHODCALLTYPE GetVersion(ULONG* version) = 0;
};
