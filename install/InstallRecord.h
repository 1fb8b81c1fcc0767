#pragma once
// What the setup installed into a program folder, recorded in that folder (InstallRecordName):
// the files by name with their SHA-256. The setup writes it into the folder it protects; the
// uninstaller in that folder removes what it names and nothing else, whoever runs it.
//
// The text, UTF-8 (the names are ASCII):
//   "Quorvel Palvo Recorder installation record 2\r\n", "for the user\r\n" or "for all users\r\n"
//   (whose the links and the settings are), then per file "<sha256> <name>\r\n".
// Records of earlier versions ("record 1", no second line) are installations for the user.
// Plain C++, header only: the setup and the uninstaller read the same lines.
#include <string>
#include <vector>

#include "ProductNames.h"

// For whom an installation is: the user who installed it (the links in that user's folders,
// the settings in that user's registry), or every user of the machine (the links in the
// all-users folders, the settings as machine defaults each user's recorder takes).
enum TInstallScope { isUser, isAllUsers };

struct TRecordedFile {
  std::wstring name;   // a plain file name in the program folder
  std::string sha256;  // 64 lower-case hexadecimal digits
};

inline const char* InstallRecordHeader() { return "Quorvel Palvo Recorder installation record 2"; }
inline const char* EarlierInstallRecordHeader() { return "Quorvel Palvo Recorder installation record 1"; }
inline const char* ScopeLine(TInstallScope scope) { return scope == isAllUsers ? "for all users" : "for the user"; }

inline std::string FormatInstallRecord(const std::vector<TRecordedFile>& files, TInstallScope scope) {
  std::string text = std::string(InstallRecordHeader()) + "\r\n" + ScopeLine(scope) + "\r\n";
  for (const TRecordedFile& file : files) {
    text += file.sha256 + " ";
    for (wchar_t c : file.name) text += static_cast<char>(c);
    text += "\r\n";
  }
  return text;
}

// False when the text is no record: another first line, no scope line, a line that is not a
// hash and a plain file name (no folder, no drive, no "..", ASCII only).
inline bool ParseInstallRecord(const std::string& text, std::vector<TRecordedFile>& files, TInstallScope& scope) {
  files.clear();
  scope = isUser;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  std::size_t first = 1;
  if (!lines.empty() && lines[0] == InstallRecordHeader()) {
    if (lines.size() < 2 || (lines[1] != ScopeLine(isUser) && lines[1] != ScopeLine(isAllUsers))) return false;
    scope = lines[1] == ScopeLine(isAllUsers) ? isAllUsers : isUser;
    first = 2;
  } else if (lines.empty() || lines[0] != EarlierInstallRecordHeader()) {
    return false;
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() && i + 1 == lines.size()) break;
    if (line.size() < 66 || line[64] != ' ') return false;
    TRecordedFile file;
    file.sha256 = line.substr(0, 64);
    for (char c : file.sha256)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    const std::string name = line.substr(65);
    if (name == "." || name == "..") return false;
    for (char c : name) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x7f || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
          c == '<' || c == '>' || c == '|')
        return false;
      file.name += static_cast<wchar_t>(c);
    }
    files.push_back(file);
  }
  return true;
}
