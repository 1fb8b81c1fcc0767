#pragma once
// The choices of an installation for all users (/ALLUSERS, or as LocalSystem), kept under
// HKEY_LOCAL_MACHINE (MachineDefaultsKey): the program folder, the audio format and its options,
// and the record folders when the administrator gave folders of their own (otherwise each user
// records under that user's documents). Each user's recorder takes them as that user's settings
// the first time it starts (StoreFirstSettings): the first-run values, then these, exactly as an
// installation by that user would have stored them. Plain C++ over a settings key: the registry,
// or one held in memory for the tests.
#include <functional>
#include <memory>
#include <string>

#include "Choices.h"
#include "SettingsStore.h"

struct TMachineDefaults {
  std::wstring programFolder;
  bool ownRecordFolders = false;  // else each user's documents
  std::wstring recordFolder;
  std::wstring offlineRecordFolder;
  TAudioChoices audio;
};

// Writes the defaults (the settings' value names and encodings) into an opened store.
void WriteMachineDefaults(TSettingsStore& store, const TMachineDefaults& defaults);
// Reads them; false when the store holds none (no program folder). A value of a wrong type or
// out of range reads as the choice's default, as the settings' own rules have it.
bool ReadMachineDefaults(TSettingsStore& store, TMachineDefaults& defaults);

// The recorder's start for a user: when the user has no settings yet (`userKey` does not exist)
// and the machine holds defaults (`machineKey`), the user's settings are written from them, the
// record folders being `userFolders()` (the user's documents, made then) unless the
// administrator gave others. True when they were written; a user who has settings keeps them
// untouched.
bool StoreFirstSettings(std::unique_ptr<TSettingsKey> userKey, std::unique_ptr<TSettingsKey> machineKey,
                        TSettingsServices& services, const std::function<TFolderChoices()>& userFolders);
