#pragma once
// The files of an installation as its record (InstallRecord.h) names them, reached as elevated
// code must reach what lies in a folder: through a handle that follows no link, only a plain
// file of its own (no reparse point, no second name of another file), read and checked through
// that handle. The uninstaller and Repair.exe share them: both run elevated in the program
// folder they have judged and hold (ProgramFolder.h), and both run the library the setup
// installed there.
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

#include "InstallRecord.h"

// The record in the program folder (InstallRecordName), read through its handle; false when
// there is no record of ours.
bool ReadInstallRecord(const std::wstring& programFolder, std::vector<TRecordedFile>& files, TInstallScope& scope);

// What became of a call of a recorded library's export.
enum TLibraryCall {
  lcCalled,         // the library was the recorded one and was loaded: the result is its export's
  lcNotRecorded,    // the record names no file of that name: nothing was loaded
  lcMissing,        // there is no file of that name: nothing was loaded
  lcNotAsRecorded,  // another file than the setup wrote, a link, a second name, or held by another program:
                    // nothing was loaded
};

// Loads a library by its full path and calls an export (the payload programs' own loader,
// which keeps the library's imports to the system folder).
using TExportCaller = HRESULT (*)(const std::wstring& libraryPath, const char* exportName);

// Calls the export of the library `name` in the program folder only while it is the file the
// record names: opened shared for reading only, so that nobody can change, replace or rename
// it, checked to be a plain file whose SHA-256 is the recorded one, and held so until the call
// has returned. `result` is the export's when the answer is lcCalled.
TLibraryCall CallRecordedLibrary(const std::wstring& programFolder, const std::vector<TRecordedFile>& record,
                                 const std::wstring& name, const char* exportName, TExportCaller callExport,
                                 HRESULT& result);
#endif
