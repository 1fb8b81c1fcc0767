// The recorder's settings lines and the uninstaller's plan.
#include <gtest/gtest.h>

#include <algorithm>

#include "SettingsText.h"
#include "UninstallPlan.h"

namespace {

std::vector<std::uint8_t> Utf16(const std::wstring& text, bool withNul = true) {
  std::vector<std::uint8_t> bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xff));
  }
  if (withNul) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

struct DataCase {
  std::uint32_t type;
  std::vector<std::uint8_t> data;
  std::wstring shown;
};

TEST(SettingsText, ShowsEachKindOfValue) {
  const DataCase cases[] = {
      {rtString, Utf16(L"C:\\Rec"), L"C:\\Rec"},
      {rtString, Utf16(L""), L""},
      {rtString, Utf16(L"no end", false), L"no end"},
      {rtString, Utf16(std::wstring(L"cut\0tail", 8)), L"cut"},
      {rtExpandString, Utf16(L"%USERPROFILE%\\x"), L"%USERPROFILE%\\x"},
      {rtString, Utf16(L"\x5f55\x97f3"), L"\x5f55\x97f3"},
      {rtDword, {2, 0, 0, 0}, L"2"},
      {rtDword, {0xff, 0xff, 0xff, 0xff}, L"-1"},
      {rtDword, {0, 0, 0, 0x80}, L"-2147483648"},
      {rtDword, {1, 2}, L"01 02"},
      {rtBinary, {0x00, 0xab, 0x10}, L"00 ab 10"},
      {rtBinary, {}, L""},
      {rtMultiString, Utf16(std::wstring(L"a\0bc\0\0", 6), false), L"a | bc"},
      {11, {1, 0, 0, 0, 0, 0, 0, 0}, L"01 00 00 00 00 00 00 00"},
  };
  for (const DataCase& c : cases) {
    TSettingValue value{L"v", c.type, c.data};
    EXPECT_EQ(c.shown, FormatSettingData(value)) << "type " << c.type;
  }
}

TEST(SettingsText, OneSortedLinePerValue) {
  std::vector<TSettingValue> values = {
      {L"recordpath", rtString, Utf16(L"C:\\Rec")},
      {L"Autostart", rtDword, {1, 0, 0, 0}},
      {L"", rtString, Utf16(L"x")},
      {L"compressformat", rtDword, {2, 0, 0, 0}},
  };
  const std::vector<std::wstring> expected = {
      L"(default) = x", L"Autostart = 1", L"compressformat = 2", L"recordpath = C:\\Rec"};
  EXPECT_EQ(expected, FormatSettingLines(values));
  EXPECT_TRUE(FormatSettingLines({}).empty());
}

const std::vector<std::wstring> ProgramFiles = {L"uninstall.exe", L"accpal.dll", L"PalvoRecorder.exe"};

TEST(UninstallPlan, LinksThenProgramFilesThenFolders) {
  TUninstallFolders folders{L"C:\\Program Files\\Quorvel Palvo Recorder", L"C:\\Menu\\Programs", L"C:\\Desk\\",
                            L"C:\\AppData"};
  TUninstallPlan plan = MakeUninstallPlan(folders, ProgramFiles);
  const std::vector<std::wstring> files = {
      L"C:\\Menu\\Programs\\Quorvel Palvo Recorder\\Quorvel Palvo Recorder.lnk",
      L"C:\\Menu\\Programs\\Quorvel Palvo Recorder\\Quorvel Recorder Website.lnk",
      L"C:\\Menu\\Programs\\Quorvel Palvo Recorder\\Uninstall Quorvel Palvo Recorder.lnk",
      L"C:\\Desk\\Quorvel Palvo Recorder.lnk",
      L"C:\\AppData\\Microsoft\\Internet Explorer\\Quick Launch\\Quorvel Palvo Recorder.lnk",
      L"C:\\Program Files\\Quorvel Palvo Recorder\\uninstall.exe",
      L"C:\\Program Files\\Quorvel Palvo Recorder\\accpal.dll",
      L"C:\\Program Files\\Quorvel Palvo Recorder\\PalvoRecorder.exe",
  };
  const std::vector<std::wstring> removedFolders = {L"C:\\Menu\\Programs\\Quorvel Palvo Recorder",
                                                    L"C:\\Program Files\\Quorvel Palvo Recorder"};
  EXPECT_EQ(files, plan.files);
  EXPECT_EQ(removedFolders, plan.folders);
}

TEST(UninstallPlan, UnknownShellFoldersAreLeftOutNotMadeRelative) {
  TUninstallFolders folders{L"D:\\Rec", L"", L"", L""};
  TUninstallPlan plan = MakeUninstallPlan(folders, ProgramFiles);
  const std::vector<std::wstring> files = {L"D:\\Rec\\uninstall.exe", L"D:\\Rec\\accpal.dll",
                                           L"D:\\Rec\\PalvoRecorder.exe"};
  EXPECT_EQ(files, plan.files);
  EXPECT_EQ(std::vector<std::wstring>{L"D:\\Rec"}, plan.folders);

  TUninstallPlan nothing = MakeUninstallPlan(TUninstallFolders{}, ProgramFiles);
  EXPECT_TRUE(nothing.files.empty());
  EXPECT_TRUE(nothing.folders.empty());
}

}  // namespace
