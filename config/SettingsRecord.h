#pragma once
// The fields of the recorder's settings, each named exactly like its registry value.

#include <cstdint>
#include <string>

// Kinds: flag = bool, byte = std::uint8_t, int = std::int32_t, wtext = std::wstring,
// atext = std::string in the system's ANSI code page. The two passwords are held plain.
struct TSettingsRecord {
  bool autorun{};
  bool checkversion{};
  bool autominitray{};
  bool showtraytip{};
  std::uint8_t recordmode{};
  std::wstring recordpath;
  std::wstring recordpath1;
  std::wstring recordpath2;
  bool convertaudioformat{};
  bool removewav{};
  bool separate_channel{};
  std::uint8_t mp3samplerate{};
  std::uint8_t mp3bitrate{};
  std::uint8_t oggsamplerate{};
  std::uint8_t oggcompress{};
  std::uint8_t wmasamplerate{};
  std::uint8_t wmacompress{};
  std::uint8_t flacsamplerate{};
  std::uint8_t flacCompress{};
  std::uint8_t offcodes{};
  std::int32_t wmaoffcodes{};
  std::int32_t offinputdevice{};
  std::int32_t offoutputdevice{};
  std::int32_t offmono_stereo{};
  std::uint8_t offsamples{};
  std::uint8_t offbits{};
  std::uint8_t offquality{};
  std::wstring offrecordpath;  // never loaded
  std::wstring filenameformat;
  std::string fileprefix;
  bool r_voiceme{};
  bool r_voicecaller{};
  bool scrollmsg{};
  std::wstring version;  // never loaded
  std::string hotkey;
  bool hidemode{};
  bool enableautoanswer{};
  std::int32_t onlineanswertime{};
  std::int32_t unonlineanswertime{};
  std::int32_t autoanswerrecordlimit{};
  bool autoanswermutemic{};
  std::uint8_t language{};  // 0 "cz", 1 "en", 2 "x1", 3 "ja"
  bool autorunpalvo{};
  std::string ftpserver;
  std::string ftpusername;
  std::string ftppassword;
  std::int32_t ftpport{};
  bool ftpupload{};
  bool ftpcreatedir{};
  bool ftpdeleterecord{};
  bool ftppassive{};
  bool enftpproxy{};
  std::int32_t ftpproxysocketindex{};
  std::string ftpproxyserver;
  std::int32_t ftpproxyport{};
  std::string ftpproxyusername;
  std::string ftpproxypassword;
  std::uint8_t compressformat{};
  std::int32_t win_x{};
  std::int32_t win_y{};
  std::int32_t win_width{};
  std::int32_t win_height{};
  bool stayontop{};
};
