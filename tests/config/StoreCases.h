/*
 * A typed googletest suite: each test gets its own StoreCases object and so a fresh Fixture,
 * plants raw values through the fixture, then reads or writes through a TSettingsStore built on
 * one of the fixture's keys, and compares the results with the raw values the fixture reports.
 * Planting comes before the store is opened in the tests that plant. The tests are registered at
 * the end, and the key types are bound by INSTANTIATE_TYPED_TEST_SUITE_P elsewhere.
 */
#pragma once
// The store's encodings and fallbacks, written once and run against every key fixture
// (the memory key natively, the Windows registry under Wine).

#include "KeyFixture.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

// Fixture must be default-constructible and provide MakeKey, Plant, KeyExists, Values and
// DenyAccess, as TKeyFixture does.
template <class Fixture>
class StoreCases : public ::testing::Test {
protected:
  // A store opened on the fixture's key.
  std::unique_ptr<TSettingsStore> OpenedStore() {
    // The store takes ownership of a new key object. The memory fixture's key objects all share
    // its state, so they see the same values.
    auto store = std::make_unique<TSettingsStore>(fixture.MakeKey());
    // The result is ignored here: OpenStore also creates a missing key, so the store is usable
    // either way.
    store->OpenStore();
    return store;
  }
  Fixture fixture;
};

// Every test defined with TYPED_TEST_P must also be listed in REGISTER_TYPED_TEST_SUITE_P below.
TYPED_TEST_SUITE_P(StoreCases);

TYPED_TEST_P(StoreCases, OpenStoreReportsWhetherTheKeyExistedAndCreatesIt) {
  EXPECT_FALSE(this->fixture.KeyExists());
  // A missing key gives false but is created, so the second store on the same key gives true. Each
  // temporary store is destroyed at the end of its statement.
  EXPECT_FALSE(TSettingsStore(this->fixture.MakeKey()).OpenStore());
  EXPECT_TRUE(this->fixture.KeyExists());
  EXPECT_TRUE(TSettingsStore(this->fixture.MakeKey()).OpenStore());
}

TYPED_TEST_P(StoreCases, WritesUseTheDocumentedEncodings) {
  auto store = this->OpenedStore();
  store->WriteStringValue(L"recordpath", L"C:\\Rec");
  store->WriteStringValue(L"version", L"");
  store->WriteBoolValue(L"autorun", true);
  store->WriteBoolValue(L"removewav", false);
  // -2 is stored as the two's complement 0xfffffffe, least significant byte first: fe ff ff ff.
  store->WriteIntValue(L"win_x", -2);
  store->WriteIntValue(L"ftpport", 0x7fffffff);

  const TValueMap values = this->fixture.Values();
  // ASSERT stops the test here, so the at() calls below never throw for a missing name.
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values.at(L"recordpath"), Text(L"C:\\Rec"));
  EXPECT_EQ(values.at(L"version"), (TStoredValue{rvtString, {0, 0}}));
  EXPECT_EQ(values.at(L"autorun"), Dword(1));
  EXPECT_EQ(values.at(L"removewav"), Dword(0));
  EXPECT_EQ(values.at(L"win_x"), (TStoredValue{rvtDword, {0xfe, 0xff, 0xff, 0xff}}));
  EXPECT_EQ(values.at(L"ftpport"), Dword(0x7fffffff));
}

TYPED_TEST_P(StoreCases, ValuesReadBackAsWritten) {
  auto store = this->OpenedStore();
  const std::wstring chinese = L"\x5f55\x97f3";
  store->WriteStringValue(L"recordpath", chinese);
  store->WriteStringValue(L"version", L"");
  store->WriteBoolValue(L"autorun", true);
  // The lowest int is spelled this way because 2147483648 does not fit in an int.
  store->WriteIntValue(L"win_x", -2147483647 - 1);
  EXPECT_EQ(store->ReadStringValue(L"recordpath", L"default"), chinese);
  EXPECT_EQ(store->ReadStringValue(L"version", L"default"), L"");  // empty, not the default
  EXPECT_TRUE(store->ReadBoolValue(L"autorun", false));
  EXPECT_EQ(store->ReadIntValue(L"win_x", 5), -2147483647 - 1);
}

TYPED_TEST_P(StoreCases, MissingValuesGiveTheDefaultAndAreNotCreated) {
  auto store = this->OpenedStore();
  EXPECT_EQ(store->ReadStringValue(L"filenameformat", L"N D O"), L"N D O");
  EXPECT_TRUE(store->ReadBoolValue(L"autorun", true));
  EXPECT_EQ(store->ReadIntValue(L"language", -1), -1);
  // Reading a missing value must not create it.
  EXPECT_TRUE(this->fixture.Values().empty());
}

// Present values of another type: the fixed fallback, never the caller's default.
TYPED_TEST_P(StoreCases, ValuesOfAnotherTypeGiveTheFixedFallback) {
  // Each planted type differs from what the read expects. Bytes that would decode to a usable
  // value, such as 21 as binary or "15" as text, still give 0, false or "".
  this->fixture.Plant(L"removewav", rvtString, TextData(L"1"));
  this->fixture.Plant(L"recordpath", rvtDword, DwordData(7));
  this->fixture.Plant(L"ftpport", rvtBinary, {21, 0, 0, 0});
  this->fixture.Plant(L"onlineanswertime", rvtString, TextData(L"15"));
  this->fixture.Plant(L"autorun", rvtBinary, {1, 0, 0, 0});
  this->fixture.Plant(L"hotkey", rvtBinary, TextData(L"l"));
  auto store = this->OpenedStore();
  EXPECT_FALSE(store->ReadBoolValue(L"removewav", true));
  EXPECT_EQ(store->ReadStringValue(L"recordpath", L"default"), L"");
  EXPECT_EQ(store->ReadIntValue(L"ftpport", 21), 0);
  EXPECT_EQ(store->ReadIntValue(L"onlineanswertime", 10), 0);
  EXPECT_FALSE(store->ReadBoolValue(L"autorun", true));
  EXPECT_EQ(store->ReadStringValue(L"hotkey", L"I"), L"");
}

TYPED_TEST_P(StoreCases, DwordReadsTakeFourBytesAndAnyNonZeroIsTrue) {
  // 0x100 is stored as {0, 1, 0, 0}. The low byte is zero but the value is not, so it reads as
  // true.
  this->fixture.Plant(L"autorun", rvtDword, DwordData(0x100));
  this->fixture.Plant(L"ftpport", rvtDword, {1, 0, 0, 0, 0, 0, 0, 0});
  this->fixture.Plant(L"scrollmsg", rvtDword, {1, 0, 0, 0, 0});
  auto store = this->OpenedStore();
  EXPECT_TRUE(store->ReadBoolValue(L"autorun", false));
  // A DWORD value of the wrong size gives the fixed fallback, 0 or false, and not the caller's
  // default.
  EXPECT_EQ(store->ReadIntValue(L"ftpport", 21), 0);     // longer than 4 bytes
  EXPECT_FALSE(store->ReadBoolValue(L"scrollmsg", true));  // longer than 4 bytes
}

TYPED_TEST_P(StoreCases, TextReadsKeepExpandableTextAndCutAtTheFirstNul) {
  this->fixture.Plant(L"recordpath", rvtExpandString, TextData(L"%USERPROFILE%\\rec"));
  this->fixture.Plant(L"recordpath1", rvtString, TextData(std::wstring(L"ab\0cd", 5)));
  // The reader copes with a missing NUL, a one-byte value padded to two, an empty value and an odd
  // size. In the odd-size case the final half code unit 'c' is dropped, giving "ab".
  this->fixture.Plant(L"recordpath2", rvtString, {'x', 0, 'y', 0});  // no terminating NUL
  this->fixture.Plant(L"filenameformat", rvtString, {'N'});          // size 1, taken as 2
  this->fixture.Plant(L"version", rvtString, {});                    // size 0
  this->fixture.Plant(L"fileprefix", rvtString, {'a', 0, 'b', 0, 'c'});  // odd size 5
  auto store = this->OpenedStore();
  // Expandable text comes back as stored, with %USERPROFILE% not expanded.
  EXPECT_EQ(store->ReadStringValue(L"recordpath", L""), L"%USERPROFILE%\\rec");
  EXPECT_EQ(store->ReadStringValue(L"recordpath1", L""), L"ab");
  EXPECT_EQ(store->ReadStringValue(L"recordpath2", L""), L"xy");
  EXPECT_EQ(store->ReadStringValue(L"filenameformat", L"N D O"), L"N");
  EXPECT_EQ(store->ReadStringValue(L"version", L"default"), L"");
  EXPECT_EQ(store->ReadStringValue(L"fileprefix", L""), L"ab");
}

TYPED_TEST_P(StoreCases, ValueNamesIgnoreLetterCase) {
  auto store = this->OpenedStore();
  store->WriteIntValue(L"flacCompress", 3);
  EXPECT_EQ(store->ReadIntValue(L"FLACCOMPRESS", 2), 3);
  store->WriteIntValue(L"flaccompress", 4);
  // The lower-case write replaces the existing value instead of adding a second one.
  EXPECT_EQ(this->fixture.Values().size(), 1u);
}

TYPED_TEST_P(StoreCases, AKeyThatCannotBeOpenedGivesDefaultsAndLosesWrites) {
  this->fixture.Plant(L"autorun", rvtDword, DwordData(0));
  // Denied after planting, so the key exists and holds autorun = 0, but the store cannot reach it.
  this->fixture.DenyAccess();
  TSettingsStore store(this->fixture.MakeKey());
  EXPECT_FALSE(store.OpenStore());
  // The caller's default true wins over the unreachable stored 0. Writes are lost, so later reads
  // also give the defaults.
  EXPECT_TRUE(store.ReadBoolValue(L"autorun", true));
  store.WriteIntValue(L"ftpport", 22);
  store.WriteStringValue(L"recordpath", L"C:\\x");
  EXPECT_EQ(store.ReadIntValue(L"ftpport", 21), 21);
  EXPECT_EQ(store.ReadStringValue(L"recordpath", L"d"), L"d");
}

// The list must name every TYPED_TEST_P above exactly once, or gtest reports the suite as broken.
REGISTER_TYPED_TEST_SUITE_P(StoreCases, OpenStoreReportsWhetherTheKeyExistedAndCreatesIt,
                            WritesUseTheDocumentedEncodings, ValuesReadBackAsWritten,
                            MissingValuesGiveTheDefaultAndAreNotCreated,
                            ValuesOfAnotherTypeGiveTheFixedFallback,
                            DwordReadsTakeFourBytesAndAnyNonZeroIsTrue,
                            TextReadsKeepExpandableTextAndCutAtTheFirstNul,
                            ValueNamesIgnoreLetterCase,
                            AKeyThatCannotBeOpenedGivesDefaultsAndLosesWrites);
