#pragma once
#include <cstddef>
#include <string>

// What the worker does with the path of a written payload file besides reporting it.
enum TPayloadRole {
  prCompanion,    // only written
  prUninstaller,  // target of the uninstall shortcut
  prComServer,    // registered after the shortcuts
  prRecorder,     // target of the recorder shortcut
};

// One file the setup carries as an RT_RCDATA resource and writes into the program folder.
// Resource names are looked up without case, so the base name also finds the resource.
struct TPayloadFile {
  const char* resourceName;  // as stored
  const char* baseName;      // file name without extension, as written
  const char* extension;     // with its dot
  int step;                  // progress step reported after it, 0 for none of its own
  TPayloadRole role;
};

// The payload in the order it is written (generated from payload/PayloadList.cmake).
extern const TPayloadFile PayloadFiles[];
extern const std::size_t PayloadFileCount;

// The file of a role that one file has (the uninstaller, the COM server, the recorder), by its
// file name ("PalvoRecorder.exe").
std::string PayloadFileNameOf(TPayloadRole role);

// Progress steps. 1 to 11 follow the payload files (see PayloadFiles), then the program
// group and the COM registration.
const int SETUP_STEP_COUNT = 13;
const int STEP_PROGRAM_GROUP = 12;
const int STEP_COM_REGISTRATION = 13;
