// The choices of an installation for all users as the machine's defaults, and what the
// recorder's first start for a user makes of them: that user's settings, as an installation by
// the user would have stored them; a user who has settings keeps them.
#include "ConfigCases.h"
#include "MachineDefaults.h"
#include "MemorySettingsKey.h"

namespace {

// Every key made from the same state sees the same values, so a test can write through one store
// and inspect the state or read through another.
std::unique_ptr<TSettingsKey> KeyOf(const std::shared_ptr<TMemoryKeyState>& state) {
  return std::make_unique<TMemorySettingsKey>(state);
}

// Program folder plus FLAC audio, quality 5, separate channel. Record folders are left as
// TMachineDefaults has them.
TMachineDefaults Flac() {
  TMachineDefaults defaults;
  defaults.programFolder = L"C:\\Program Files\\Quorvel Palvo Recorder";
  defaults.audio.format = fiFlac;
  defaults.audio.flacQuality = 5;
  defaults.audio.separateChannel = true;
  return defaults;
}

TEST(MachineDefaults, WhatIsWrittenIsReadBack) {
  // Round trip for both folder modes: record folders are stored only when the administrator chose
  // their own, and the mp3 bitrate comes back as written even though Flac() never sets it.
  for (bool own : {false, true}) {
    TMachineDefaults written = Flac();
    written.ownRecordFolders = own;
    if (own) {
      written.recordFolder = L"D:\\Calls";
      written.offlineRecordFolder = L"D:\\Calls offline";
    }
    auto state = std::make_shared<TMemoryKeyState>();
    TSettingsStore store(KeyOf(state));
    store.OpenStore();
    WriteMachineDefaults(store, written);
    EXPECT_EQ(state->values.count(L"recordpath"), own ? 1u : 0u) << "each user's documents are no folder of the machine";
    TMachineDefaults read;
    ASSERT_TRUE(ReadMachineDefaults(store, read));
    EXPECT_EQ(read.programFolder, written.programFolder);
    EXPECT_EQ(read.ownRecordFolders, own);
    EXPECT_EQ(read.recordFolder, written.recordFolder);
    EXPECT_EQ(read.audio.format, fiFlac);
    EXPECT_EQ(read.audio.flacQuality, 5);
    EXPECT_TRUE(read.audio.separateChannel);
    EXPECT_EQ(read.audio.mp3Bitrate, written.audio.mp3Bitrate);
  }
}

// Values of another type or out of range read as the settings' own rules have them; no program
// folder, no defaults.
TEST(MachineDefaults, WrongValuesReadAsTheSettingsRulesHaveThem) {
  auto state = std::make_shared<TMemoryKeyState>();
  TSettingsStore store(KeyOf(state));
  store.OpenStore();
  TMachineDefaults read;
  // An empty store gives false. Once "apppath" is there, reading succeeds however wrong the other
  // values are.
  EXPECT_FALSE(ReadMachineDefaults(store, read)) << "nothing there";
  store.WriteStringValue(L"apppath", L"C:\\Rec");
  store.WriteStringValue(L"compressformat", L"FLAC");  // text where a number belongs
  store.WriteIntValue(L"mp3bitrate", 200);             // beyond the list
  store.WriteStringValue(L"recordpath", L"D:\\Calls");  // one record folder without the other
  ASSERT_TRUE(ReadMachineDefaults(store, read));
  // Text under "compressformat" reads as fiNone, and 200 for the bitrate falls back to index 6.
  EXPECT_EQ(read.audio.format, fiNone);
  EXPECT_EQ(read.audio.mp3Bitrate, 6) << "96 KBit/s, as for the settings";
  // "recordpath" without "offrecordpath" does not count as the administrator's own folders.
  EXPECT_FALSE(read.ownRecordFolders);
}

// The fixture holds separate states for the user's and the machine's keys. userFolders counts its
// calls, so a test sees whether the user's record folders were made.
struct FirstStart : ::testing::Test {
  std::shared_ptr<TMemoryKeyState> user = std::make_shared<TMemoryKeyState>();
  std::shared_ptr<TMemoryKeyState> machine = std::make_shared<TMemoryKeyState>();
  TFakeProgram program;
  int foldersMade = 0;
  std::function<TFolderChoices()> userFolders = [this] {
    ++foldersMade;
    return TFolderChoices{L"", L"C:\\Users\\u\\Documents\\quorvel_record", L"C:\\Users\\u\\Documents\\quorvel_offline"};
  };
  void Defaults(const TMachineDefaults& defaults) {
    // The machine key must exist before its defaults are written, or Start finds no installation
    // for all users.
    machine->exists = true;
    TSettingsStore store(KeyOf(machine));
    store.OpenStore();
    WriteMachineDefaults(store, defaults);
  }
  // Each call makes fresh keys over the same two states, so calls see what earlier ones wrote.
  bool Start() { return StoreFirstSettings(KeyOf(user), KeyOf(machine), program, userFolders); }
};

TEST_F(FirstStart, AUserWithoutSettingsGetsThemAsAnInstallationByTheUserWould) {
  Defaults(Flac());
  ASSERT_TRUE(Start());
  EXPECT_EQ(foldersMade, 1) << "the user's record folders, made then";
  // What an installation by the user would have written: the first-run values, then the choices.
  auto state = std::make_shared<TMemoryKeyState>();
  {
    // Builds into an empty key what a per-user installation with the same choices would write.
    // Every value is then matched by name, type and data, and the counts must agree.
    TGlobalConfig installed(KeyOf(state), program);
    TAudioChoices audio = Flac().audio;
    // This call of userFolders raises foldersMade again, which is why the count was checked before
    // it.
    StoreChoices(installed, userFolders(), "C:\\Program Files\\Quorvel Palvo Recorder", audio);
  }
  EXPECT_EQ(user->values.size(), state->values.size());
  for (const auto& value : state->values) {
    const auto found = user->values.find(value.first);
    ASSERT_NE(found, user->values.end()) << std::string(value.first.begin(), value.first.end());
    EXPECT_EQ(found->second.type, value.second.type);
    EXPECT_EQ(found->second.data, value.second.data) << std::string(value.first.begin(), value.first.end());
  }
}

// With the administrator's own folders, the user's folders are never made, and the machine's paths
// go into the user's settings.
TEST_F(FirstStart, TheAdministratorsOwnRecordFoldersAreEveryUsers) {
  TMachineDefaults defaults = Flac();
  defaults.ownRecordFolders = true;
  defaults.recordFolder = L"D:\\Calls";
  defaults.offlineRecordFolder = L"D:\\Calls offline";
  Defaults(defaults);
  ASSERT_TRUE(Start());
  EXPECT_EQ(foldersMade, 0);
  TSettingsStore read(KeyOf(user));
  read.OpenStore();
  EXPECT_EQ(read.ReadStringValue(L"recordpath", L""), L"D:\\Calls");
  EXPECT_EQ(read.ReadStringValue(L"offrecordpath", L""), L"D:\\Calls offline");
}

// A user key that exists with one value makes Start return false, with no write and no folder
// made.
TEST_F(FirstStart, AUserWhoHasSettingsKeepsThem) {
  Defaults(Flac());
  user->exists = true;
  user->values[L"compressformat"] = {rvtDword, {2, 0, 0, 0}};
  EXPECT_FALSE(Start());
  EXPECT_EQ(user->values.size(), 1u);
  EXPECT_TRUE(user->writes.empty());
  EXPECT_EQ(foldersMade, 0);
}

// No machine key, or one without a program folder, makes Start return false without creating the
// user's key.
TEST_F(FirstStart, NoDefaultsNoSettings) {
  EXPECT_FALSE(Start()) << "no installation for all users";
  machine->exists = true;
  EXPECT_FALSE(Start()) << "defaults without a program folder";
  EXPECT_FALSE(user->exists);
  EXPECT_TRUE(user->writes.empty());
  EXPECT_EQ(foldersMade, 0);
}

}  // namespace
