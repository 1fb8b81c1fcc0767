// The recorder's settings as loaded from a key of any values (names, types, sizes), as a
// standard user may leave them in HKEY_CURRENT_USER for the elevated setup to read; and the
// machine's defaults read from any values. A second load reads what the first left; the
// choices stored are the choices read back.
#include "Choices.h"
#include "FuzzSupport.h"
#include "MachineDefaults.h"
#include "MemorySettingsKey.h"
#include "SettingTable.h"

namespace {

class TFixedServices : public TSettingsServices {
public:
  std::wstring DefaultRecordFolder() override { return L"C:\\Users\\u\\Documents\\quorvel_record"; }
  std::string LocaleLanguageCode() override { return "en"; }
  void SelectLanguage(const std::string&) override {}
};

bool SameRecord(const TSettingsRecord& a, const TSettingsRecord& b) {
  return AudioChoicesFromSettings(a).format == AudioChoicesFromSettings(b).format && a.recordpath == b.recordpath &&
         a.offrecordpath == b.offrecordpath && a.mp3bitrate == b.mp3bitrate && a.wmacompress == b.wmacompress &&
         a.removewav == b.removewav && a.hotkey == b.hotkey && a.ftpproxypassword == b.ftpproxypassword;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input(data, size);
  auto state = std::make_shared<TMemoryKeyState>();
  state->exists = input.Byte() & 1;
  for (int values = input.Byte() % 80; values > 0 && !input.Empty(); --values) {
    std::wstring name = input.Text(24);
    // Names of the settings most of the time: those are the values the load reads.
    if (!name.empty() && (name[0] & 3) != 0) {
      const auto& table = SettingTable();
      name = table[name[0] % table.size()].name;
    }
    TStoredValue value;
    value.type = input.Byte() % 8;
    value.data = input.Bytes(input.Number(600));
    state->values[name] = value;
  }
  TFixedServices services;
  TSettingsRecord first;
  {
    TGlobalConfig config(std::make_unique<TMemorySettingsKey>(state), services);
    first = config.Settings();
  }
  {
    TGlobalConfig again(std::make_unique<TMemorySettingsKey>(state), services);
    FUZZ_REQUIRE(SameRecord(again.Settings(), first));
    // The choices stored are read back.
    TAudioChoices audio = AudioChoicesFromSettings(again.Settings());
    audio.format = static_cast<int>(input.Byte() % FormatItemCount);
    audio.mp3Bitrate = static_cast<int>(input.Byte() % Mp3BitrateItemCount);
    StoreChoices(again, {L"C:\\P", L"C:\\R", L"C:\\O"}, "C:\\P", audio);
    TGlobalConfig stored(std::make_unique<TMemorySettingsKey>(state), services);
    const TAudioChoices read = AudioChoicesFromSettings(stored.Settings());
    FUZZ_REQUIRE(read.format == audio.format && read.mp3Bitrate == audio.mp3Bitrate);
  }
  // The same values as the machine's defaults.
  TSettingsStore machine(std::make_unique<TMemorySettingsKey>(state));
  machine.OpenStore();
  TMachineDefaults defaults;
  if (ReadMachineDefaults(machine, defaults)) FUZZ_REQUIRE(!defaults.programFolder.empty());
  return 0;
}
