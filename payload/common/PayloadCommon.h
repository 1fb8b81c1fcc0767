#pragma once
// Small helpers shared by the payload programs.
// The product's names (caption, mutex, settings key) come from ProductNames.h.
#include <windows.h>
#include <string>
#include <vector>

#include "LibrarySearch.h"
#include "PayloadPaths.h"
#include "ProductNames.h"

namespace payload {

// Window class of the recorder's main window (a running instance is asked to close by it).
extern const wchar_t* const RecorderWindowClass;

// The programs that run with administrator rights call RestrictLibrarySearchToSystemFolder
// (LibrarySearch.h) first; the system libraries they use are delay-imported, so that the
// loader finds none of them before it has run.
using ::RestrictLibrarySearchToSystemFolder;

// The full path of the running program, and its folder without a trailing backslash.
std::wstring OwnPath();
std::wstring OwnFolder();

// The arguments of the program's command line, its name left out.
std::vector<std::wstring> CommandLineArguments();

// True when the program's command line holds the switch (for example L"/quiet"),
// compared without regard to case.
bool HasSwitch(const wchar_t* switchName);

// True when every argument of the command line is one of the known switches (compared
// without regard to case).
bool OnlyKnownSwitches(const wchar_t* const* knownSwitches, std::size_t count);

// True while a recorder holds its named mutex.
bool IsRecorderRunning();

// Loads the library from exactly its full path, calls its export as an HRESULT __stdcall
// (void) function and frees it again. The library's own imports come from the system
// folder only. A library that cannot be loaded or lacks the export gives an error result.
HRESULT CallLibraryExport(const std::wstring& libraryPath, const char* exportName);

}  // namespace payload
