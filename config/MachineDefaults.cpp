#include "MachineDefaults.h"

#include "AnsiText.h"

namespace {

const wchar_t ProgramFolderValue[] = L"apppath";
const wchar_t RecordFolderValue[] = L"recordpath";
const wchar_t OfflineRecordFolderValue[] = L"offrecordpath";

}  // namespace

void WriteMachineDefaults(TSettingsStore& store, const TMachineDefaults& defaults) {
  store.WriteStringValue(ProgramFolderValue, defaults.programFolder);
  if (defaults.ownRecordFolders) {
    store.WriteStringValue(RecordFolderValue, defaults.recordFolder);
    store.WriteStringValue(OfflineRecordFolderValue, defaults.offlineRecordFolder);
  }
  // As the settings store them (StoreChoices): the format as its item + 1, the lists' items.
  const TAudioChoices& audio = defaults.audio;
  store.WriteIntValue(L"compressformat", audio.format + 1);
  store.WriteBoolValue(L"convertaudioformat", audio.convert);
  store.WriteBoolValue(L"removewav", audio.removeWav);
  store.WriteBoolValue(L"separate_channel", audio.separateChannel);
  store.WriteIntValue(L"oggcompress", audio.oggQuality);
  store.WriteIntValue(L"flacCompress", audio.flacQuality);
  store.WriteIntValue(L"wmacompress", audio.wmaQuality);
  store.WriteIntValue(L"mp3bitrate", audio.mp3Bitrate);
}

bool ReadMachineDefaults(TSettingsStore& store, TMachineDefaults& defaults) {
  defaults = TMachineDefaults();
  defaults.programFolder = store.ReadStringValue(ProgramFolderValue, std::wstring());
  if (defaults.programFolder.empty()) return false;
  defaults.recordFolder = store.ReadStringValue(RecordFolderValue, std::wstring());
  defaults.offlineRecordFolder = store.ReadStringValue(OfflineRecordFolderValue, std::wstring());
  defaults.ownRecordFolders = !defaults.recordFolder.empty() && !defaults.offlineRecordFolder.empty();
  // The settings' own rules turn stored values into choices.
  TSettingsRecord record;
  const TAudioChoices fallback;
  record.compressformat = static_cast<std::uint8_t>(store.ReadIntValue(L"compressformat", fallback.format + 1));
  record.convertaudioformat = store.ReadBoolValue(L"convertaudioformat", fallback.convert);
  record.removewav = store.ReadBoolValue(L"removewav", fallback.removeWav);
  record.separate_channel = store.ReadBoolValue(L"separate_channel", fallback.separateChannel);
  record.oggcompress = static_cast<std::uint8_t>(store.ReadIntValue(L"oggcompress", fallback.oggQuality));
  record.flacCompress = static_cast<std::uint8_t>(store.ReadIntValue(L"flacCompress", fallback.flacQuality));
  record.wmacompress = static_cast<std::uint8_t>(store.ReadIntValue(L"wmacompress", fallback.wmaQuality));
  record.mp3bitrate = static_cast<std::uint8_t>(store.ReadIntValue(L"mp3bitrate", fallback.mp3Bitrate));
  defaults.audio = AudioChoicesFromSettings(record);
  return true;
}

bool StoreFirstSettings(std::unique_ptr<TSettingsKey> userKey, std::unique_ptr<TSettingsKey> machineKey,
                        TSettingsServices& services, const std::function<TFolderChoices()>& userFolders) {
  if (userKey->Exists() || !machineKey->Exists()) return false;
  TSettingsStore machine(std::move(machineKey));
  machine.OpenStore();
  TMachineDefaults defaults;
  if (!ReadMachineDefaults(machine, defaults)) return false;
  // As an installation by the user: the key made with the first-run values, then the choices.
  TGlobalConfig config(std::move(userKey), services);
  TFolderChoices folders{defaults.programFolder, defaults.recordFolder, defaults.offlineRecordFolder};
  if (!defaults.ownRecordFolders) {
    const TFolderChoices users = userFolders();
    folders.record = users.record;
    folders.offlineRecord = users.offlineRecord;
  }
  StoreChoices(config, folders, WideToAnsi(defaults.programFolder), defaults.audio);
  return true;
}
