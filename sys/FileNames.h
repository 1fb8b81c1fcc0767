#pragma once
// File-name rules of the setup's folder operations: joining, free names.

#include <cstdint>
#include <string>

#include "AnsiPath.h"

// Paths are ANSI text, walked by characters of the code page (see AnsiPath.h).

// Appends name to folder after a single "\", left out when folder already ends in one.
std::string JoinPath(const std::string& folder, const std::string& name,
                     const TAnsiCodePage& codePage = ActiveAnsiCodePage());

// Splits the last path component at its last "." (the extension keeps the dot and is
// empty when the component has none). "\", "/" and ":" end a path component.
void SplitExtension(const std::string& path, std::string& stem, std::string& extension,
                    const TAnsiCodePage& codePage = ActiveAnsiCodePage());

// The folder part of a file's path, with its final "\" or "/" ("C:\" stays the drive's
// root); "." when the path has no separator.
std::string FolderOfFile(const std::string& path, const TAnsiCodePage& codePage = ActiveAnsiCodePage());

#ifdef _WIN32
// A folder as the system makes it full ("C:\Program Files\..\Data" is "C:\Data", no trailing
// separator but a drive root's); the text as it is when the system cannot.
std::wstring FullFolderPath(const std::wstring& folder);
// This program's file, as the loader has its path; empty when the system cannot say.
std::wstring OwnProgramPath();
#endif

// Whether a file (not a folder) of that name exists.
bool FileExists(const std::string& path);
// Whether a folder of that name exists.
bool FolderExists(const std::string& path);
// The size of a file in bytes; 0 when there is no such file.
std::uint64_t FileSizeOf(const std::string& path);

// Calendar time as the system clock reports it, with milliseconds.
struct TWallClockTime {
  int year, month, day, hour, minute, second, milliseconds;
};

// The default program folder: the "Program Files" folder, "\" and the product name. The
// "\" is always added, also after an empty folder or one that ends in "\".
std::string ProgramFolderPath(const std::string& programFilesFolder, const std::string& productName);
