// The installation engine alone against the plainest code that does the same work in this
// one process, phase by phase, taking turns:
//   files  the engine's twelve payload files from this program's own resources (read once,
//          checked as they pass) with the journal and the record, against CopyFile of the
//          same twelve files;
//   links  the engine's three program-group links, against IShellLink of the same links;
//   com    the engine's registration of accpal.dll and its Programs and Features entry,
//          against LoadLibrary and DllRegisterServer.
// Of each phase of the engine, the time its journal took (journal_*_ms), and the journal's
// flushes in all.
// Then what the engine's way of writing a file costs: the same twelve resources written
//   direct        straight into the target, in one write each,
//   rename        to a new file beside the target that then replaces it, in one write,
//   rename_flush  as rename, the replacement written through to the disk;
//   pieces        as rename_flush, in writes of 1 MiB each (the engine's way).
//
// Usage: engine_bench.exe PAYLOAD_DIR REPETITIONS
// Output: name=value lines, one set per repetition, after one round that is not counted
// (it brings the files into the system's cache and the libraries into the process).

#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FileNames.h"
#include "InstallEngine.h"
#include "InstallJournal.h"
#include "Payload.h"
#include "PayloadTable.h"
#include "ProductNames.h"
#include "ProductWebsite.h"
#include "ShellLinks.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::wstring FromArg(const char* arg) {
  std::wstring path(arg, arg + strlen(arg));
  if (!path.empty() && path[0] == L'/') {  // a Linux path is a path on Wine's Z: drive
    for (auto& c : path)
      if (c == L'/') c = L'\\';
    path = L"Z:" + path;
  }
  return path;
}

std::wstring Widen(const char* text) { return std::wstring(text, text + strlen(text)); }

std::wstring FreshProgramFolder(const std::wstring& name) {
  wchar_t programFiles[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
  std::wstring folder = std::wstring(programFiles) + L"\\" + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

std::wstring FileName(const TPayloadFile& file) { return Widen(file.baseName) + Widen(file.extension); }

// --- the engine ---------------------------------------------------------------------------

// The engine's phases, and the share of each that went to the journal.
struct TEnginePhases {
  double files = 0, links = 0, com = 0;
  double filesJournal = 0, linksJournal = 0, comJournal = 0;
  std::size_t flushes = 0;
};

// Marks the ends of the phases from the engine's progress.
class TPhaseClock : public TInstallProgress {
public:
  Clock::time_point start, filesWritten, groupMade;
  double journalAtStart = 0, journalAtFiles = 0, journalAtGroup = 0;
  void Started() override {
    start = Clock::now();
    journalAtStart = TInstallJournal::MillisecondsWriting();
  }
  void StepDone(int step) override {
    if (step == STEP_PROGRAM_GROUP - 1) {
      filesWritten = Clock::now();
      journalAtFiles = TInstallJournal::MillisecondsWriting();
    }
    if (step == STEP_PROGRAM_GROUP) {
      groupMade = Clock::now();
      journalAtGroup = TInstallJournal::MillisecondsWriting();
    }
  }
};

// As the setup: the folder made full, judged and held, the links for this process's user.
bool RunEngine(const std::wstring& folder, TEnginePhases& phases) {
  TUserAccount user;
  TProgramFolder programFolder;
  if (!user.TakeProcessUser() || programFolder.Take(FullFolderPath(folder), InstallingAccount(false)) != fvTrusted)
    return false;
  TInstallTarget target;
  target.programFolder = &programFolder;
  target.user = &user;
  target.linkFolders = UserLinkFolders(HKEY_CURRENT_USER);
  TInstallEngine engine(target);
  TPhaseClock clock;
  const bool installed = engine.Run(clock);
  const auto end = Clock::now();
  const double journalAtEnd = TInstallJournal::MillisecondsWriting();
  phases.files = Milliseconds(clock.start, clock.filesWritten);
  phases.links = Milliseconds(clock.filesWritten, clock.groupMade);
  phases.com = Milliseconds(clock.groupMade, end);
  phases.filesJournal = clock.journalAtFiles - clock.journalAtStart;
  phases.linksJournal = clock.journalAtGroup - clock.journalAtFiles;
  phases.comJournal = journalAtEnd - clock.journalAtGroup;
  phases.flushes = engine.JournalFlushes();
  return installed;
}

// --- the plainest code --------------------------------------------------------------------

bool PlainFiles(const std::wstring& payloadDir, const std::wstring& folder) {
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    const std::wstring name = FileName(PayloadFiles[i]);
    if (!CopyFileW((payloadDir + L"\\" + name).c_str(), (folder + L"\\" + name).c_str(), FALSE)) return false;
  }
  return true;
}

bool PlainLink(const std::wstring& path, const std::wstring& target, const std::wstring& workingFolder) {
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  bool saved = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                          reinterpret_cast<void**>(&link))) &&
               SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  if (saved) {
    link->SetPath(target.c_str());
    link->SetDescription(L"Record Palvo Call and do more.");
    link->SetWorkingDirectory(workingFolder.c_str());
    saved = SUCCEEDED(file->Save(path.c_str(), FALSE));
  }
  if (file) file->Release();
  if (link) link->Release();
  return saved;
}

bool PlainLinks(const std::wstring& folder, const std::wstring& groupName) {
  wchar_t programs[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs))) return false;
  const std::wstring group = std::wstring(programs) + L"\\" + groupName;
  CreateDirectoryW(group.c_str(), nullptr);
  return PlainLink(group + L"\\" + RecorderLinkNameW + L".lnk", folder + L"\\PalvoRecorder.exe", folder) &&
         PlainLink(group + L"\\" + WebsiteLinkNameW + L".lnk", Widen(PRODUCT_WEBSITE), L"") &&
         PlainLink(group + L"\\" + UninstallLinkNameW + L".lnk", folder + L"\\uninstall.exe", folder);
}

bool PlainRegistration(const std::wstring& folder) {
  HMODULE library = LoadLibraryW((folder + L"\\accpal.dll").c_str());
  if (!library) return false;
  using TRegister = HRESULT(STDAPICALLTYPE*)();
  auto registerServer = reinterpret_cast<TRegister>(reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
  bool registered = registerServer && registerServer() == S_OK;
  FreeLibrary(library);
  return registered;
}

// --- ways of writing a file from a resource -----------------------------------------------

enum TWriteWay { wwDirect, wwRename, wwRenameFlush, wwPieces, WriteWayCount };

bool WriteBytes(const std::wstring& path, const void* data, DWORD size, DWORD piece) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (DWORD done = 0; ok && done < size;) {
    DWORD written = 0;
    const DWORD count = size - done < piece ? size - done : piece;
    ok = WriteFile(file, static_cast<const char*>(data) + done, count, &written, nullptr) && written == count;
    done += written;
  }
  return CloseHandle(file) && ok;
}

bool WriteResources(const std::wstring& folder, TWriteWay way) {
  HMODULE module = GetModuleHandleW(nullptr);
  for (std::size_t i = 0; i < PayloadFileCount; ++i) {
    HRSRC resource = FindResourceA(module, PayloadFiles[i].resourceName, MAKEINTRESOURCEA(10));
    if (!resource) return false;
    const void* data = LockResource(LoadResource(module, resource));
    const DWORD size = SizeofResource(module, resource);
    const std::wstring target = folder + L"\\" + FileName(PayloadFiles[i]);
    const DWORD piece = way == wwPieces ? 1u << 20 : size;
    if (way == wwDirect) {
      if (!WriteBytes(target, data, size, piece)) return false;
      continue;
    }
    wchar_t newFile[MAX_PATH] = {};
    if (!GetTempFileNameW(folder.c_str(), L"~rz", 0, newFile) || !WriteBytes(newFile, data, size, piece)) return false;
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (way == wwRename ? 0 : MOVEFILE_WRITE_THROUGH);
    if (!MoveFileExW(newFile, target.c_str(), flags)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: engine_bench.exe PAYLOAD_DIR REPETITIONS\n");
    return 2;
  }
  const std::wstring payloadDir = FromArg(argv[1]);
  const int repetitions = atoi(argv[2]);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // once, as any program that makes links
  // As the setup: the payload checked against the build's record as it is written.
  UseRecordedPayload(BuiltPayloadHashes, BuiltPayloadHashCount);
  if (!PayloadIsComplete()) {
    fprintf(stderr, "the payload is not the one recorded\n");
    return 1;
  }
  for (int round = 0; round <= repetitions; ++round) {
    // Fresh folders each round, made before the clock starts (the wizard makes its own).
    const std::wstring suffix = std::to_wstring(round);
    const std::wstring engineFolder = FreshProgramFolder(L"Engine Bench " + suffix);
    const std::wstring plainFolder = FreshProgramFolder(L"Plain Bench " + suffix);
    TEnginePhases engine;
    double plainFiles = 0, plainLinks = 0, plainCom = 0;
    for (int turn = 0; turn < 2; ++turn) {  // who goes first alternates
      if ((turn + round) % 2 == 0) {
        if (!RunEngine(engineFolder, engine)) {
          fprintf(stderr, "the worker failed\n");
          return 1;
        }
      } else {
        auto start = Clock::now();
        bool ok = PlainFiles(payloadDir, plainFolder);
        auto filesDone = Clock::now();
        ok = ok && PlainLinks(plainFolder, L"Plain Bench " + suffix);
        auto linksDone = Clock::now();
        ok = ok && PlainRegistration(plainFolder);
        auto end = Clock::now();
        if (!ok) {
          fprintf(stderr, "the plain installation failed\n");
          return 1;
        }
        plainFiles = Milliseconds(start, filesDone);
        plainLinks = Milliseconds(filesDone, linksDone);
        plainCom = Milliseconds(linksDone, end);
      }
    }
    // The ways of writing, each into a folder of its own, in turns.
    double ways[WriteWayCount] = {};
    for (int turn = 0; turn < WriteWayCount; ++turn) {
      const int way = (turn + round) % WriteWayCount;
      const std::wstring folder = FreshProgramFolder(L"Write Bench " + suffix + L"-" + std::to_wstring(way));
      auto start = Clock::now();
      if (!WriteResources(folder, static_cast<TWriteWay>(way))) {
        fprintf(stderr, "writing the resources failed\n");
        return 1;
      }
      ways[way] = Milliseconds(start, Clock::now());
    }
    if (round == 0) continue;
    printf("engine_ms=%.2f\nplain_ms=%.2f\n", engine.files + engine.links + engine.com,
           plainFiles + plainLinks + plainCom);
    printf("engine_files_ms=%.2f\nengine_links_ms=%.2f\nengine_com_ms=%.2f\n", engine.files, engine.links,
           engine.com);
    printf("journal_files_ms=%.2f\njournal_links_ms=%.2f\njournal_com_ms=%.2f\njournal_flushes=%zu\n",
           engine.filesJournal, engine.linksJournal, engine.comJournal, engine.flushes);
    printf("plain_files_ms=%.2f\nplain_links_ms=%.2f\nplain_com_ms=%.2f\n", plainFiles, plainLinks, plainCom);
    printf("write_direct_ms=%.2f\nwrite_rename_ms=%.2f\nwrite_rename_flush_ms=%.2f\nwrite_pieces_ms=%.2f\n",
           ways[wwDirect], ways[wwRename], ways[wwRenameFlush], ways[wwPieces]);
  }
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  printf("engine_peak_working_set=%zu\n", static_cast<size_t>(counters.PeakWorkingSetSize));
  fflush(stdout);
  return 0;
}
