#include "FileNames.h"

#include "TUtils.h"
#include "md5.h"

std::string JoinPath(const std::string& folder, const std::string& name, const TAnsiCodePage& codePage) {
  if (EndsWithCharacter(folder, '\\', codePage)) return folder + name;
  return folder + "\\" + name;
}

void SplitExtension(const std::string& path, std::string& stem, std::string& extension,
                    const TAnsiCodePage& codePage) {
  const std::size_t componentStart = FindLastCharacterOf(path, "\\/:", codePage);
  const std::size_t dot = FindLastCharacterOf(path, ".", codePage);
  if (dot == std::string::npos || (componentStart != std::string::npos && dot < componentStart)) {
    stem = path;
    extension.clear();
  } else {
    stem = path.substr(0, dot);
    extension = path.substr(dot);
  }
}

std::string FolderOfFile(const std::string& path, const TAnsiCodePage& codePage) {
  const std::size_t separator = FindLastCharacterOf(path, "\\/", codePage);
  return separator == std::string::npos ? std::string(".") : path.substr(0, separator + 1);
}

std::string TUtils::UniqueFileName(const std::string& path) {
  std::string candidate = path;
  std::string stem, extension;
  SplitExtension(path, stem, extension);
  for (int n = 0; FileExists(candidate); ++n) {
    candidate = stem + "(" + std::to_string(n) + ")" + extension;
  }
  return candidate;
}

std::int64_t SecondsSince1970(const TWallClockTime& time) {
  // Days from the civil date (proleptic Gregorian calendar), counted from 1970-01-01.
  const int year = time.month <= 2 ? time.year - 1 : time.year;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int monthFromMarch = time.month > 2 ? time.month - 3 : time.month + 9;
  const int dayOfYear = (153 * monthFromMarch + 2) / 5 + time.day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = std::int64_t(era) * 146097 + dayOfEra - 719468;

  std::int64_t seconds = days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
  if (time.milliseconds >= 500) ++seconds;
  return seconds;
}

std::string ProbeFileName(std::int64_t secondsSince1970) {
  return MD5Hex(std::to_string(secondsSince1970));
}

std::string ProgramFolderPath(const std::string& programFilesFolder, const std::string& productName) {
  return programFilesFolder + "\\" + productName;
}
