/*
 * Holds the one constant table of the record's settings, a row per registry value name, and hands
 * it out whole or by name. Each row ties a value name to its kind and to a member pointer into
 * TSettingsRecord. It also gives the load step and action with their default, and the install
 * treatment with its first-run value and write position. The short aliases K, L, F and R only keep
 * the rows narrow enough to read as columns.
 */
#include "SettingTable.h"

namespace {

using K = TSettingKind;
using L = TLoadAction;
using F = TFirstRun;
using R = TSettingsRecord;

// Typed literals: a bare wide or narrow string literal would turn into a bool.
TSettingValue W(const wchar_t* text) { return std::wstring(text); }
// The narrow counterpart of W, for AText and Password rows, whose values must land in the
// std::string alternative; A("") gives empty narrow text, not the monostate of None.
TSettingValue A(const char* text) { return std::string(text); }
// The empty variant. It is the load default of exactly the two L::None rows, offrecordpath and
// version, both at step 0. It is the first-run value of every F::None row and of recordpath, the
// one Setter row without a fixed first-run value.
const TSettingValue None{};

// The first-run hot key is one lower-case L; the load default is one capital i.
//
// The main window's top position has no fixed name elsewhere; it is stored as "win_y",
// beside "win_x", "win_width" and "win_height".
//
// recordpath's first-run value is the default record folder, computed at install time.
const std::vector<TSettingDef> Table = {
  // name                     kind        field                   step load         load default    first run             first-run pos
  {L"autorun",               K::Flag,    &R::autorun,               1, L::Assign,    true,           F::Record, false,      2},
  {L"checkversion",          K::Flag,    &R::checkversion,          1, L::Assign,    true,           F::Record, false,      6},
  {L"autominitray",          K::Flag,    &R::autominitray,          1, L::Assign,    false,          F::Record, false,      3},
  {L"showtraytip",           K::Flag,    &R::showtraytip,           1, L::Assign,    true,           F::Record, true,       4},
  {L"recordmode",            K::Byte,    &R::recordmode,           12, L::Assign,    0,              F::Record, 0,          8},
  {L"recordpath",            K::WText,   &R::recordpath,            2, L::Assign,    W(L""),         F::Setter, None,       9},
  {L"recordpath1",           K::WText,   &R::recordpath1,           2, L::Assign,    W(L""),         F::None,   None,       0},
  {L"recordpath2",           K::WText,   &R::recordpath2,           2, L::Assign,    W(L""),         F::None,   None,       0},
  {L"convertaudioformat",    K::Flag,    &R::convertaudioformat,    4, L::Assign,    false,          F::Record, true,       5},
  {L"removewav",             K::Flag,    &R::removewav,             4, L::Assign,    false,          F::Record, true,       7},
  {L"separate_channel",      K::Flag,    &R::separate_channel,      4, L::Assign,    false,          F::None,   None,       0},
  {L"mp3samplerate",         K::Byte,    &R::mp3samplerate,         9, L::Assign,    0,              F::None,   None,       0},
  {L"mp3bitrate",            K::Byte,    &R::mp3bitrate,            9, L::Assign,    6,              F::None,   None,       0},
  {L"oggsamplerate",         K::Byte,    &R::oggsamplerate,         9, L::Assign,    0,              F::None,   None,       0},
  {L"oggcompress",           K::Byte,    &R::oggcompress,           9, L::Assign,    6,              F::None,   None,       0},
  {L"wmasamplerate",         K::Byte,    &R::wmasamplerate,         9, L::Assign,    0,              F::None,   None,       0},
  {L"wmacompress",           K::Byte,    &R::wmacompress,           9, L::Assign,    7,              F::None,   None,       0},
  {L"flacsamplerate",        K::Byte,    &R::flacsamplerate,        9, L::Assign,    0,              F::None,   None,       0},
  {L"flacCompress",          K::Byte,    &R::flacCompress,          9, L::Assign,    2,              F::None,   None,       0},
  {L"offcodes",              K::Byte,    &R::offcodes,              9, L::Assign,    0,              F::None,   None,       0},
  {L"wmaoffcodes",           K::Int,     &R::wmaoffcodes,           9, L::Assign,    0,              F::None,   None,       0},
  {L"offinputdevice",        K::Int,     &R::offinputdevice,        9, L::Assign,    0,              F::None,   None,       0},
  {L"offoutputdevice",       K::Int,     &R::offoutputdevice,       9, L::Assign,    0,              F::None,   None,       0},
  {L"offmono_stereo",        K::Int,     &R::offmono_stereo,        9, L::Assign,    1,              F::None,   None,       0},
  {L"offsamples",            K::Byte,    &R::offsamples,            9, L::Assign,    2,              F::None,   None,       0},
  {L"offbits",               K::Byte,    &R::offbits,               9, L::Assign,    2,              F::None,   None,       0},
  {L"offquality",            K::Byte,    &R::offquality,            9, L::Assign,    9,              F::None,   None,       0},
  {L"offrecordpath",         K::WText,   &R::offrecordpath,         0, L::None,      None,           F::None,   None,       0},
  {L"filenameformat",        K::WText,   &R::filenameformat,        6, L::Assign,    W(L"N D O"),    F::Record, W(L"N D"),  10},
  {L"fileprefix",            K::AText,   &R::fileprefix,            6, L::Assign,    A(""),          F::None,   None,       0},
  {L"r_voiceme",             K::Flag,    &R::r_voiceme,             3, L::Assign,    true,           F::None,   None,       0},
  {L"r_voicecaller",         K::Flag,    &R::r_voicecaller,         3, L::Assign,    true,           F::None,   None,       0},
  {L"scrollmsg",             K::Flag,    &R::scrollmsg,             3, L::Assign,    true,           F::None,   None,       0},
  {L"version",               K::WText,   &R::version,               0, L::None,      None,           F::Record, W(L""),     1},
  {L"hotkey",                K::AText,   &R::hotkey,               10, L::Assign,    A("I"),         F::Setter, A("l"),     0},
  {L"hidemode",              K::Flag,    &R::hidemode,             10, L::Assign,    false,          F::None,   None,       0},
  {L"enableautoanswer",      K::Flag,    &R::enableautoanswer,      7, L::Assign,    false,          F::Record, false,     11},
  {L"onlineanswertime",      K::Int,     &R::onlineanswertime,      7, L::Assign,    10,             F::Record, 15,        12},
  {L"unonlineanswertime",    K::Int,     &R::unonlineanswertime,    7, L::Assign,    10,             F::Record, 10,        13},
  {L"autoanswerrecordlimit", K::Int,     &R::autoanswerrecordlimit, 7, L::Assign,    30,             F::Record, 10,        14},
  {L"autoanswermutemic",     K::Flag,    &R::autoanswermutemic,     7, L::Assign,    true,           F::Record, true,      15},
  {L"language",              K::Byte,    &R::language,              5, L::Assign,    -1,             F::None,   None,       0},
  {L"autorunpalvo",          K::Flag,    &R::autorunpalvo,          7, L::Assign,    false,          F::Record, false,     16},
  {L"ftpserver",             K::AText,   &R::ftpserver,            13, L::Assign,    A(""),          F::None,   None,       0},
  {L"ftpusername",           K::AText,   &R::ftpusername,          13, L::Assign,    A("anonymous"), F::None,   None,       0},
  {L"ftppassword",           K::Password,&R::ftppassword,          13, L::Assign,    A(""),          F::None,   None,       0},
  {L"ftpport",               K::Int,     &R::ftpport,              13, L::Assign,    21,             F::None,   None,       0},
  {L"ftpupload",             K::Flag,    &R::ftpupload,            14, L::Assign,    false,          F::None,   None,       0},
  {L"ftpcreatedir",          K::Flag,    &R::ftpcreatedir,         14, L::Assign,    true,           F::None,   None,       0},
  {L"ftpdeleterecord",       K::Flag,    &R::ftpdeleterecord,      14, L::Assign,    false,          F::None,   None,       0},
  {L"ftppassive",            K::Flag,    &R::ftppassive,           14, L::Assign,    true,           F::None,   None,       0},
  {L"enftpproxy",            K::Flag,    &R::enftpproxy,           14, L::Assign,    false,          F::None,   None,       0},
  {L"ftpproxysocketindex",   K::Int,     &R::ftpproxysocketindex,  15, L::Setter,    3,              F::None,   None,       0},
  {L"ftpproxyserver",        K::AText,   &R::ftpproxyserver,       15, L::Setter,    A(""),          F::None,   None,       0},
  {L"ftpproxyport",          K::Int,     &R::ftpproxyport,         15, L::Setter,    0,              F::None,   None,       0},
  {L"ftpproxyusername",      K::AText,   &R::ftpproxyusername,     15, L::Setter,    A(""),          F::None,   None,       0},
  {L"ftpproxypassword",      K::Password,&R::ftpproxypassword,     16, L::Rescramble,A(""),          F::None,   None,       0},
  {L"compressformat",        K::Byte,    &R::compressformat,        9, L::Assign,    1,              F::None,   None,       0},
  {L"win_x",                 K::Int,     &R::win_x,                 8, L::Assign,    -1,             F::Record, 0,         17},
  {L"win_y",                 K::Int,     &R::win_y,                 8, L::Assign,    -1,             F::Record, 0,         18},
  {L"win_width",             K::Int,     &R::win_width,             8, L::Assign,    -1,             F::Record, 0,         19},
  {L"win_height",            K::Int,     &R::win_height,            8, L::Assign,    -1,             F::Record, 0,         20},
  {L"stayontop",             K::Flag,    &R::stayontop,            10, L::Assign,    false,          F::None,   None,       0},
};

}  // namespace

// Rows follow the field order of TSettingsRecord, but the other columns cut across it. Install
// positions 1 to 20 each occur once: version, though mid-table, is written first and autorun
// second, while hotkey is handed to the setter yet has position 0. Load steps likewise jump:
// recordmode is read at step 12 among step-1 rows. Only ftpproxypassword uses Rescramble, at step
// 16, the last; ftppassword is a Password row loaded by plain Assign. The language row's load
// default -1, kept to its low 8 bits as a byte, becomes 255.
const std::vector<TSettingDef>& SettingTable() { return Table; }

// Walks the rows in order and compares whole names case-sensitively, so "flaccompress" does not
// find "flacCompress". Each name appears once in the table, so the first match is the only one.
// The cost is one string comparison per row up to the match.
const TSettingDef& FindSetting(const std::wstring& name) {
  for (const TSettingDef& setting : Table) {
    // setting.name is a const wchar_t*, so == compares text through std::wstring's operator, not
    // pointer values.
    if (name == setting.name) return setting;
  }
  // The result is a reference, so an unknown name cannot yield an empty row; callers taking names
  // from outside the table must be ready to catch EUnknownSetting.
  throw EUnknownSetting();
}
