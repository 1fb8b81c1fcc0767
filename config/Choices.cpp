#include "Choices.h"

namespace {

// The item a stored value selects: the value, when the list has that item; else `outside`.
int Item(int value, int itemCount, int outside) { return value >= 0 && value < itemCount ? value : outside; }

// A list's item as the byte stored: no selection (-1) is 255.
std::uint8_t StoredItem(int item) { return static_cast<std::uint8_t>(item); }

}  // namespace

TAudioChoices AudioChoicesFromSettings(const TSettingsRecord& settings) {
  TAudioChoices audio;
  audio.convert = settings.convertaudioformat;
  audio.removeWav = settings.removewav;
  audio.separateChannel = settings.separate_channel;
  audio.format = Item(static_cast<int>(settings.compressformat) - 1, FormatItemCount, fiNone);
  audio.mp3Bitrate = Item(settings.mp3bitrate, Mp3BitrateItemCount, 6);
  audio.wmaQuality = Item(settings.wmacompress, WmaQualityItemCount, 7);
  audio.oggQuality = Item(settings.oggcompress, QualityItemCount, -1);
  audio.flacQuality = Item(settings.flacCompress, QualityItemCount, -1);
  return audio;
}

void StoreChoices(TGlobalConfig& config, const TFolderChoices& folders, const std::string& programFolderAnsi,
                  const TAudioChoices& audio) {
  config.SetRecordPath(folders.record);
  config.SetOffRecordPath(folders.offlineRecord);
  config.SetCompressFormat(static_cast<std::uint8_t>(audio.format + 1));
  config.SetConvertAudioFormat(audio.convert);
  config.SetRemoveWav(audio.removeWav);
  config.SetSeparateChannel(audio.separateChannel);
  config.SetAppPath(programFolderAnsi);
  config.SetMp3SampleRate(0);
  config.SetOggSampleRate(0);
  config.SetWmaSampleRate(0);
  config.SetFlacSampleRate(0);
  config.SetOggCompress(StoredItem(audio.oggQuality));
  config.SetFlacCompress(StoredItem(audio.flacQuality));
  config.SetWmaCompress(StoredItem(audio.wmaQuality));
  config.SetMp3BitRate(StoredItem(audio.mp3Bitrate));
}
