/*
 * Checks that TUtils::RegisterActiveX returns false for an empty path, a missing file, a library
 * without DllRegisterServer and one whose export returns S_FALSE, and that it frees every library
 * it loads. It also checks that a bare name is looked for only in the current folder. Success is
 * judged by whether COM can then create the class the fixture registers.
 */
#include <gtest/gtest.h>

#include "ComRegistration.h"
#include "EngineTestSupport.h"
#include "TUtils.h"
#include "fixtures/TestComObject.h"

namespace {
// Initialises COM only around one CoCreateInstance, so the answer does not depend on the caller's
// COM state; the object is released at once and only the HRESULT counts.
bool Creatable(const CLSID& classId) {
  IUnknown* object = nullptr;
  CoInitialize(nullptr);
  HRESULT result =
      CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object) object->Release();
  CoUninitialize();
  return SUCCEEDED(result);
}
}  // namespace

TEST(RegisterActiveX, FailuresGiveFalse) {
  struct Case {
    std::string path;
    const char* what;
  } cases[] = {
      {"", "empty path"},
      {FixturePath("no_such_library.dll"), "missing file"},
      {FixturePath("rz_test_noexport.dll"), "no DllRegisterServer"},
      {FixturePath("rz_test_com_sfalse.dll"), "DllRegisterServer returns S_FALSE"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(TUtils::RegisterActiveX(c.path)) << c.what;
    if (!c.path.empty()) {
      // A null module handle shows the failed call freed whatever library it had loaded.
      EXPECT_EQ(GetModuleHandleA(c.path.c_str()), nullptr) << c.what << ": still loaded";
    }
  }
  // The S_FALSE fixture still registers its class before answering, so the class is creatable even
  // though RegisterActiveX gave false.
  const CLSID registeredBySFalse = RZ_TEST_SFALSE_CLSID_INIT;
  EXPECT_TRUE(Creatable(registeredBySFalse)) << "the S_FALSE library's export did run";
}

TEST(RegisterActiveX, RegistersAndFreesTheLibrary) {
  const CLSID classId = RZ_TEST_CLSID_INIT;
  std::string path = FixturePath("rz_test_com.dll");
  // Requiring the class to be missing first makes the later check prove this registration rather
  // than a left-over one.
  ASSERT_FALSE(Creatable(classId));
  EXPECT_TRUE(TUtils::RegisterActiveX(path));
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
  EXPECT_TRUE(Creatable(classId));
}

// A name without a folder is not looked up along the search path (this test program's folder
// holds the library): it is loaded from exactly the path given, relative to the current
// folder, or not at all.
TEST(RegisterActiveX, LoadsOnlyByFullPath) {
  std::string fixtures = FixturePath("");
  char emptyFolder[MAX_PATH];
  GetTempPathA(MAX_PATH, emptyFolder);
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);

  ASSERT_TRUE(SetCurrentDirectoryA(emptyFolder));
  EXPECT_FALSE(TUtils::RegisterActiveX("rz_test_com.dll")) << "found along the search path";
  ASSERT_TRUE(SetCurrentDirectoryA(fixtures.c_str()));
  EXPECT_TRUE(TUtils::RegisterActiveX("rz_test_com.dll")) << "a relative path names the current folder";
  SetCurrentDirectoryA(previous);
}
