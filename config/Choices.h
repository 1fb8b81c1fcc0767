#pragma once
// What the user chooses, as plain values: the wizard turns its controls into them, a silent
// run takes them from the command line and the settings, and the installation works from them
// alone. And the rules between the stored settings and the choices: which stored value selects
// which item of a list, what a value out of range gives, and what is stored back.
#include <cstdint>
#include <string>

#include "GlobalConfig.h"

struct TFolderChoices {
  std::wstring program;
  std::wstring record;
  std::wstring offlineRecord;
};

// The audio page's lists hold items; an item is its position from 0, -1 for no selection.
enum TFormatItem : int { fiNone = -1, fiMp3 = 0, fiWma = 1, fiFlac = 2, fiOgg = 3 };
const int FormatItemCount = 4;
const int Mp3BitrateItemCount = 12;  // 16 to 320 KBit/s
const int WmaQualityItemCount = 8;   // the first eight bit rates
const int QualityItemCount = 10;     // Ogg and FLAC: 1 to 10

struct TAudioChoices {
  bool convert = true;
  bool removeWav = true;
  bool separateChannel = false;
  int format = fiMp3;
  int mp3Bitrate = 6;
  int wmaQuality = 7;
  int oggQuality = 6;
  int flacQuality = 2;
  // Every sample-rate list has one item, 16000 Hz: item 0, whatever is stored.
};

struct TFinishChoices {
  bool runRecorder = false;
  bool desktopLink = true;
  bool quickLaunchLink = true;
};

struct TChoices {
  TFolderChoices folders;
  TAudioChoices audio;
  TFinishChoices finish;
};

// The audio choices the stored settings preset: the format item is the stored format - 1, the
// MP3 bit rate the stored item when it is one (else 96 KBit/s), the WMA quality likewise (else
// 128 KBit/s), the Ogg and FLAC qualities the stored item or none.
TAudioChoices AudioChoicesFromSettings(const TSettingsRecord& settings);

// Stores the choices of a successful installation through the settings' setters, in this
// order: record folder, offline record folder, format (item + 1, 0 for none), the three
// switches, the program folder (ANSI), the four sample rates (0), the Ogg, FLAC and WMA
// qualities and the MP3 bit rate (an item; none is 255).
void StoreChoices(TGlobalConfig& config, const TFolderChoices& folders, const std::string& programFolderAnsi,
                  const TAudioChoices& audio);
