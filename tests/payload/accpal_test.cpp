// accpal.dll registers its class under the machine's classes, serves it through COM, and
// unregistration takes back exactly what registration wrote, and only while the registration
// names that copy of the library. (Repair.exe, which registers it again: repair_test.cpp.)
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <cwctype>
#include <ostream>

#include "PalvoAccess.h"
#include "PayloadTestSupport.h"

namespace {

// The CLSID macro must be a wide literal so that it joins the L"CLSID\\" literal; both keys are
// relative to HKEY_CLASSES_ROOT.
const std::wstring ClassKey = L"CLSID\\" PALVO_ACCESS_CLSID_TEXT;
const std::wstring ProgIdKey = PALVO_ACCESS_PROGID;

// The library is loaded by exactly the path string given, which is what lets the same-copy cases
// load one file under different forms of its path.
HRESULT CallExport(const std::wstring& library, const char* name) {
  HMODULE module = LoadLibraryW(library.c_str());
  if (!module) return E_FAIL;
  auto function = reinterpret_cast<HRESULT(__stdcall*)()>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  // E_FAIL means the library did not load and E_NOTIMPL that it has no such export, so the two
  // failures can be told apart from the export's own result.
  HRESULT result = function ? function() : E_NOTIMPL;
  FreeLibrary(module);
  return result;
}

class AccpalTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // Tests may point library_ at a copy; TearDown then unregisters that copy.
    library_ = PayloadPath(L"accpal.dll");
  }
  void TearDown() override {
    // COM's hold on the in-process server is released before the library is unregistered and COM
    // shut down, so every test ends with nothing registered even after a failed assertion.
    CoFreeUnusedLibraries();
    CallExport(library_, "DllUnregisterServer");
    CoUninitialize();
  }

  // Creates the object and asks it for its version; the HRESULT of the first failing step.
  static HRESULT UseObject(REFCLSID clsid, ULONG& version) {
    IPalvoAccess* access = nullptr;
    // Only an in-process server is accepted, so the DLL named by InprocServer32 is loaded into
    // this process, where GetModuleHandleW can see it afterwards.
    HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPalvoAccess,
                                      reinterpret_cast<void**>(&access));
    if (FAILED(result)) return result;
    result = access->GetVersion(&version);
    // The object is released whatever GetVersion returned, and that result is returned.
    access->Release();
    return result;
  }

  std::wstring library_;
};

const std::wstring ServerKey = ClassKey + L"\\InprocServer32";

// A copy of accpal.dll in a new folder whose name is no 8.3 name, so that its short form differs.
std::wstring CopyOfLibrary(const std::wstring& folderPrefix) {
  const std::wstring folder = MakeTempFolder(folderPrefix);
  // An empty string means the folder could not be made or the copy failed.
  if (folder.empty() || !CopyPayloadFiles({L"accpal.dll"}, folder)) return std::wstring();
  return folder + L"\\accpal.dll";
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  // Zero means failure, and a length of MAX_PATH or more means the buffer was too short; both give
  // an empty string, which the tests reject before use.
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

std::wstring UpperCase(std::wstring path) {
  for (wchar_t& c : path) c = static_cast<wchar_t>(std::towupper(c));
  return path;
}

// With a null value name this writes the key's default value, creating the key if it is missing.
bool WriteValue(HKEY root, const std::wstring& path, DWORD type, const std::wstring& data) {
  return RegSetKeyValueW(root, path.c_str(), nullptr, type, data.c_str(),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// --- two copies: unregistering names one of them ---

// How the registered InprocServer32 value and the path the library is loaded by name the
// same copy.
enum class PathForm { Long, Short, Upper, Quoted, TempVariable };

std::wstring InForm(const std::wstring& path, PathForm form) {
  switch (form) {
    case PathForm::Long: return path;
    case PathForm::Short: return ShortPath(path);
    case PathForm::Upper: return UpperCase(path);
    case PathForm::Quoted: return L"\"" + path + L"\"";
    case PathForm::TempVariable: {
      wchar_t temp[MAX_PATH] = {};
      const DWORD length = GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
      // Applies only when the copy lies under %TEMP% and a backslash follows the prefix directly;
      // with TEMP=C:\T, the path C:\T\x\accpal.dll becomes %TEMP%\x\accpal.dll, and any other path
      // gives an empty string.
      if (length == 0 || length >= MAX_PATH || path.compare(0, length, temp) != 0 || path[length] != L'\\')
        return std::wstring();
      return L"%TEMP%" + path.substr(length);
    }
  }
  return std::wstring();
}

struct SameCopyCase {
  const char* name;
  PathForm registered;  // how the registration names the copy
  PathForm loaded;      // the path the unregistering copy is loaded by
};

// Lets gtest print a case by its name alone.
void PrintTo(const SameCopyCase& c, std::ostream* out) { *out << c.name; }

// Each pair names the same file in two different ways; unregistration through the second form must
// still recognise the registration written in the first.
const SameCopyCase SameCopyCases[] = {
    {"LoadedByShortPath", PathForm::Long, PathForm::Short},
    {"LoadedInOtherCase", PathForm::Long, PathForm::Upper},
    {"RegisteredAsShortPath", PathForm::Short, PathForm::Long},
    {"RegisteredInOtherCase", PathForm::Upper, PathForm::Long},
    {"RegisteredInQuotes", PathForm::Quoted, PathForm::Long},
    {"RegisteredWithVariable", PathForm::TempVariable, PathForm::Short},
};

class AccpalSameCopyTest : public AccpalTest, public ::testing::WithParamInterface<SameCopyCase> {};

TEST_P(AccpalSameCopyTest, UnregistersTheRegisteredCopyByAnyFormOfItsPath) {
  const SameCopyCase& c = GetParam();
  const std::wstring copy = CopyOfLibrary(L"Palvo Access copy ");
  ASSERT_FALSE(copy.empty());
  library_ = copy;  // unregistered by TearDown should the case fail
  const std::wstring registered = InForm(copy, c.registered);
  const std::wstring loaded = InForm(copy, c.loaded);
  ASSERT_FALSE(registered.empty() || loaded.empty());
  // When the short form equals the long path, the Short and Upper-free cases would compare
  // identical strings and prove nothing; the spaces in the folder prefix prevent this.
  ASSERT_NE(ShortPath(copy), copy) << "the folder has a short form of its own";

  // The library registers itself first, and the default InprocServer32 value is then overwritten
  // with the form under test; REG_EXPAND_SZ marks the %TEMP% form as one to expand.
  ASSERT_EQ(S_OK, CallExport(copy, "DllRegisterServer"));
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, ServerKey,
                         c.registered == PathForm::TempVariable ? REG_EXPAND_SZ : REG_SZ, registered));
  // CallExport has already freed the library, so the unregistering call below runs in a module
  // loaded by the case's path.
  ASSERT_EQ(nullptr, GetModuleHandleW(copy.c_str())) << "the library is loaded afresh by the path of the case";

  EXPECT_EQ(S_OK, CallExport(loaded, "DllUnregisterServer"));
  // Both the class key and the ProgID key must be gone for the forms to count as the same copy.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ProgIdKey));
}

// The case names become the test names, for example
// Forms/AccpalSameCopyTest.UnregistersTheRegisteredCopyByAnyFormOfItsPath/LoadedByShortPath.
INSTANTIATE_TEST_SUITE_P(Forms, AccpalSameCopyTest, ::testing::ValuesIn(SameCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OtherCopyCase {
  const char* name;
  bool otherCopyStays;  // false: the registered copy's folder is gone, its path compares by text
};

void PrintTo(const OtherCopyCase& c, std::ostream* out) { *out << c.name; }

const OtherCopyCase OtherCopyCases[] = {
    {"OtherCopyInstalled", true},
    {"OtherCopyGone", false},
};

class AccpalOtherCopyTest : public AccpalTest, public ::testing::WithParamInterface<OtherCopyCase> {};

TEST_P(AccpalOtherCopyTest, UnregisteringACopyThatIsNotRegisteredKeepsTheRegistration) {
  const OtherCopyCase& c = GetParam();
  const std::wstring first = CopyOfLibrary(L"Palvo Access first ");
  const std::wstring second = CopyOfLibrary(L"Palvo Access second ");
  ASSERT_FALSE(first.empty() || second.empty());
  // TearDown unregisters the copy the registration ends up naming.
  library_ = second;

  // Installed in turn: the later registration names the second copy.
  ASSERT_EQ(S_OK, CallExport(first, "DllRegisterServer"));
  ASSERT_EQ(S_OK, CallExport(second, "DllRegisterServer"));
  // The InprocServer32 value is the long path of the copy that registered last.
  ASSERT_EQ(second, ReadStringValue(HKEY_CLASSES_ROOT, ServerKey, nullptr));
  if (!c.otherCopyStays) {
    // The folder is everything before the last backslash.
    const std::wstring folder = second.substr(0, second.rfind(L'\\'));
    ASSERT_TRUE(DeleteFileW(second.c_str()) && RemoveDirectoryW(folder.c_str()));
  }

  // Callers treat a failure as an error: nothing of this copy is registered, which is success.
  EXPECT_EQ(S_OK, CallExport(first, "DllUnregisterServer"));
  // Every value the registration wrote must still be there unchanged.
  EXPECT_EQ(second, ReadStringValue(HKEY_CLASSES_ROOT, ServerKey, nullptr));
  EXPECT_EQ(L"Both", ReadStringValue(HKEY_CLASSES_ROOT, ServerKey, L"ThreadingModel"));
  EXPECT_EQ(L"Palvo Access", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey, nullptr));
  EXPECT_EQ(PALVO_ACCESS_PROGID, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\ProgID", nullptr));
  EXPECT_EQ(PALVO_ACCESS_CLSID_TEXT, ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID", nullptr));

  if (c.otherCopyStays) {
    ULONG version = 0;
    EXPECT_EQ(S_OK, UseObject(CLSID_PalvoAccess, version)) << "COM still creates the class";
    // COM loaded the registered copy, and the first copy, freed by CallExport, is not loaded
    // again.
    EXPECT_NE(nullptr, GetModuleHandleW(second.c_str())) << "from the registered copy";
    EXPECT_EQ(nullptr, GetModuleHandleW(first.c_str()));
    CLSID fromProgId = {};
    EXPECT_EQ(S_OK, CLSIDFromProgID(PALVO_ACCESS_PROGID, &fromProgId));
  } else {
    // The registered copy is deleted, so TearDown's CallExport fails to load it and cannot
    // unregister it; the test removes both keys itself.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgIdKey.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, AccpalOtherCopyTest, ::testing::ValuesIn(OtherCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccpalTest, UnregistrationKeepsAProgIdThatNamesAnotherClass) {
  // A CLSID other than that of the library's class, written under the ProgID.
  const std::wstring otherClass = L"{6D1F4A53-0E1B-4C7A-9B52-1A2B3C4D5E6F}";
  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  ASSERT_TRUE(WriteStringValue(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID", nullptr, otherClass));

  ASSERT_EQ(S_OK, CallExport(library_, "DllUnregisterServer"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey)) << "the class of this copy goes";
  // Only the class of this library is removed; a ProgID that now points at another class keeps its
  // CLSID and its default value.
  EXPECT_EQ(otherClass, ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID", nullptr));
  EXPECT_EQ(L"Palvo Access", ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey, nullptr));

  // Unregistration leaves this key in place, so the test removes it.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgIdKey.c_str());
}

TEST_F(AccpalTest, RegistrationMakesTheClassCreatableByClsidAndProgId) {
  ULONG version = 0;
  // Before registration the class is unknown to COM, which relies on the previous test's TearDown
  // having unregistered it.
  ASSERT_EQ(REGDB_E_CLASSNOTREG, UseObject(CLSID_PalvoAccess, version));

  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));

  EXPECT_EQ(library_, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", nullptr));
  EXPECT_EQ(L"Both", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32", L"ThreadingModel"));
  EXPECT_EQ(PALVO_ACCESS_PROGID, ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\ProgID", nullptr));
  EXPECT_EQ(PALVO_ACCESS_CLSID_TEXT, ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID", nullptr));

  EXPECT_EQ(S_OK, UseObject(CLSID_PalvoAccess, version));
  EXPECT_EQ(0x00040005u, version);

  CLSID fromProgId = {};
  // CLSIDFromProgID resolves through the CLSID value under the ProgID key, so this checks that
  // value as well.
  ASSERT_EQ(S_OK, CLSIDFromProgID(PALVO_ACCESS_PROGID, &fromProgId));
  EXPECT_TRUE(IsEqualCLSID(CLSID_PalvoAccess, fromProgId));
  version = 0;
  EXPECT_EQ(S_OK, UseObject(fromProgId, version));
  EXPECT_EQ(0x00040005u, version);
}

TEST_F(AccpalTest, RegisteringTwiceIsHarmless) {
  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  // A second registration must succeed over the first and leave the class creatable.
  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  ULONG version = 0;
  EXPECT_EQ(S_OK, UseObject(CLSID_PalvoAccess, version));
}

TEST_F(AccpalTest, UnregistrationRemovesExactlyWhatRegistrationWrote) {
  // An empty path opens HKEY_CLASSES_ROOT itself, so this counts its top-level keys; registration
  // must add exactly the ProgID at the root and the class under CLSID, for example N becomes N+1
  // in each.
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
  // The counts return to their earlier values, so nothing else was left behind.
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
  // A subkey and a value that registration did not write, added to the class key and the ProgID
  // key.
  ASSERT_TRUE(WriteStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\Implemented Categories", L"Note", L"other"));
  ASSERT_TRUE(WriteStringValue(HKEY_CLASSES_ROOT, ProgIdKey, L"FriendlyName", L"other"));

  ASSERT_EQ(S_OK, CallExport(library_, "DllUnregisterServer"));
  EXPECT_EQ(L"other", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey + L"\\Implemented Categories", L"Note"));
  EXPECT_EQ(L"other", ReadStringValue(HKEY_CLASSES_ROOT, ProgIdKey, L"FriendlyName"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey + L"\\InprocServer32"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey + L"\\ProgID"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ProgIdKey + L"\\CLSID"));
  // The class key stays because of the foreign subkey, but its default value, which registration
  // wrote, is gone.
  EXPECT_EQ(L"<missing>", ReadStringValue(HKEY_CLASSES_ROOT, ClassKey, nullptr));

  // The foreign additions keep both keys in place, so the test removes them itself.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgIdKey.c_str());
}

// A class of the same CLSID that the user's own classes hold (which any process of the user
// can write) neither takes the machine-wide registration nor is taken for it. Windows merges
// the two into HKEY_CLASSES_ROOT and writes there to the user's; Wine's HKEY_CLASSES_ROOT is the
// machine's alone, so under Wine this shows the outcome, not the diversion itself.
TEST_F(AccpalTest, RegistersUnderTheMachinesClassesWhateverTheUsersHold) {
  // The same relative path names the user's classes under HKEY_CURRENT_USER and the machine's
  // under HKEY_LOCAL_MACHINE.
  const std::wstring userClasses = L"Software\\Classes\\";
  const std::wstring elsewhere = L"C:\\Users\\Public\\accpal.dll";
  ASSERT_TRUE(WriteStringValue(HKEY_CURRENT_USER, userClasses + ServerKey, nullptr, elsewhere));

  ASSERT_EQ(S_OK, CallExport(library_, "DllRegisterServer"));
  // The registration lands in the machine's classes with this library's path, not the path planted
  // for the user.
  EXPECT_EQ(library_, ReadStringValue(HKEY_LOCAL_MACHINE, userClasses + ServerKey, nullptr));
  EXPECT_EQ(elsewhere, ReadStringValue(HKEY_CURRENT_USER, userClasses + ServerKey, nullptr)) << "the user's stays";

  ASSERT_EQ(S_OK, CallExport(library_, "DllUnregisterServer"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, userClasses + ClassKey)) << "the machine's class goes";
  EXPECT_EQ(elsewhere, ReadStringValue(HKEY_CURRENT_USER, userClasses + ServerKey, nullptr));
  // Unregistration leaves the user's class alone, so the test removes it.
  RegDeleteTreeW(HKEY_CURRENT_USER, (userClasses + ClassKey).c_str());
}

}  // namespace
