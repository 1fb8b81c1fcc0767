// accpal.dll registers its class under HKEY_CLASSES_ROOT, serves it through COM, and
// unregistration takes back exactly what registration wrote; Repair.exe registers again.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "PalvoAccess.h"
#include "PayloadTestSupport.h"

namespace {

const std::wstring ClassKey = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
const std::wstring ProgIdKey = PALVO_ACCESS_PROGID;

HRESULT CallExport(const std::wstring& library, const char* name) {
  HMODULE module = LoadLibraryW(library.c_str());
  if (!module) return E_FAIL;
  auto function = reinterpret_cast<HRESULT(__stdcall*)()>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  HRESULT result = function ? function() : E_NOTIMPL;
  FreeLibrary(module);
  return result;
}

class AccpalTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    library_ = PayloadPath(L"accpal.dll");
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    CallExport(library_, "DllUnregisterServer");
    CoUninitialize();
  }

  // Creates the object and asks it for its version; the HRESULT of the first failing step.
  static HRESULT UseObject(REFCLSID clsid, ULONG& version) {
    IPalvoAccess* access = nullptr;
    HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPalvoAccess,
                                      reinterpret_cast<void**>(&access));
    if (FAILED(result)) return result;
    result = access->GetVersion(&version);
    access->Release();
    return result;
  }

  std::wstring library_;
};

TEST_F(AccpalTest, RegistrationMakesTheClassCreatableByClsidAndProgId) {
  ULONG version = 0;
  ASSERT_EQ(REGDB_E_CLASSNOTREG, UseObject(CLSID_PalvoAccess, version));

  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));

  EXPECT_EQ(library_, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", nullptr));
  EXPECT_EQ(L"Both", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", L"ThreadingModel"));
  EXPECT_EQ(PALVO_ACCESS_PROGID, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\ProgID", nullptr));
  EXPECT_EQ(PALVO_ACCESS_CLSID_TEXT, ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID", nullptr));

  EXPECT_EQ(S_OK, UseObject(CLSID_PalvoAccess, version));
  EXPECT_EQ(0x00040005u, version);

  CLSID fromProgId = {};
  ASSERT_EQ(S_OK, CLSIDFromProgID(PALVO_ACCESS_PROGID, &fromProgId));
  EXPECT_TRUE(IsEqualCLSID(CLSID_PalvoAccess, fromProgId));
  version = 0;
  EXPECT_EQ(S_OK, UseObject(fromProgId, version));
  EXPECT_EQ(0x00040005u, version);
}

TEST_F(AccpalTest, RegisteringTwiceIsHarmless) {
  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  ULONG version = 0;
  EXPECT_EQ(S_OK, UseObject(CLSID_PalvoAccess, version));
}

TEST_F(AccpalTest, UnregistrationRemovesExactlyWhatRegistrationWrote) {
  const long rootKeys = SubkeyCount(HKEY_CLASSES_ROOT, L"");
  const long classes = SubkeyCount(HKEY_CLASSES_ROOT, L"CLSID");
  ASSERT_GT(rootKeys, 0);
  ASSERT_GT(classes, 0);

  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  EXPECT_EQ(rootKeys + 1, SubkeyCount(HKEY_CLASSES_ROOT, L""));
  EXPECT_EQ(classes + 1, SubkeyCount(HKEY_CLASSES_ROOT, L"CLSID"));

  ASSERT_EQ(S_OK, CallExport(library_, "DllUnregisterServer"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ProgIdKey));
  EXPECT_EQ(rootKeys, SubkeyCount(HKEY_CLASSES_ROOT, L""));
  EXPECT_EQ(classes, SubkeyCount(HKEY_CLASSES_ROOT, L"CLSID"));
  ULONG version = 0;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, UseObject(CLSID_PalvoAccess, version));

  // Unregistering what is not registered changes nothing and succeeds.
  EXPECT_EQ(S_OK, CallExport(library_, "DllUnregisterServer"));
  EXPECT_EQ(rootKeys, SubkeyCount(HKEY_CLASSES_ROOT, L""));
}

TEST_F(AccpalTest, UnregistrationKeepsWhatOthersAddedToItsKeys) {
  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  ASSERT_TRUE(WriteStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\Implemented Categories", L"Note", L"other"));
  ASSERT_TRUE(WriteStringValue(HKEY_CLASSES_ROOT, ProgIdKey, L"FriendlyName", L"other"));

  ASSERT_EQ(S_OK, CallExport(library_, "DllUnregisterServer"));
  EXPECT_EQ(L"other", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\Implemented Categories", L"Note"));
  EXPECT_EQ(L"other", ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey, L"FriendlyName"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey + L"\\ProgID"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID"));
  EXPECT_EQ(L"<missing>", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey, nullptr));

  RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgIdKey.c_str());
}

TEST_F(AccpalTest, RepairRegistersTheLibraryBesideItAgain) {
  const std::wstring folder = MakeTempFolder(L"repair");
  ASSERT_TRUE(CopyPayloadFiles({L"Repair.exe", L"accpal.dll"}, folder));
  const std::wstring installed = folder + L"\\accpal.dll";
  ASSERT_EQ(S_OK, CallExport(installed, "DllRegisterServer"));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str()));
  ULONG version = 0;
  ASSERT_EQ(REGDB_E_CLASSNOTREG, UseObject(CLSID_PalvoAccess, version));

  EXPECT_EQ(0, RunProgram(folder + L"\\Repair.exe", L"/quiet"));
  EXPECT_EQ(installed, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", nullptr));
  EXPECT_EQ(S_OK, UseObject(CLSID_PalvoAccess, version));
  library_ = installed;  // unregistered by TearDown
}

TEST_F(AccpalTest, RepairFailsWithoutTheLibrary) {
  const std::wstring folder = MakeTempFolder(L"repair");
  ASSERT_TRUE(CopyPayloadFiles({L"Repair.exe"}, folder));
  EXPECT_EQ(1, RunProgram(folder + L"\\Repair.exe", L"/quiet"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
}

}  // namespace
