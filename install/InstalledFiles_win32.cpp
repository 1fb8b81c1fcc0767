#include "InstalledFiles.h"

#include <algorithm>

#include "OpenFile.h"
#include "ProductNames.h"
#include "Sha256.h"
#include "WidePath.h"

namespace {

// Far more than the record of twelve files.
const DWORD RecordSizeLimit = 1 << 16;

// Opened for reading and shared for reading only: while it is open nobody can write, replace,
// rename or delete the file. A link is opened itself, never followed.
TOpenFile OpenHeld(const std::wstring& path) { return TOpenFile(path, GENERIC_READ, FILE_SHARE_READ); }

// A plain file: no link of any kind, no second name of another file (a name that someone who
// may write elsewhere could have made). A folder does not open as a file.
bool IsPlainFile(const TOpenFile& file) {
  BY_HANDLE_FILE_INFORMATION information{};
  return file.Open() && GetFileInformationByHandle(file.Handle(), &information) &&
         !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
         information.nNumberOfLinks == 1;
}

// What the open file holds from its start, up to about `limit` bytes.
std::string Content(const TOpenFile& file, DWORD limit) {
  std::string bytes;
  LARGE_INTEGER start{};
  if (!file.Open() || !SetFilePointerEx(file.Handle(), start, nullptr, FILE_BEGIN)) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (bytes.size() < limit && ReadFile(file.Handle(), buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  return bytes;
}

}  // namespace

bool ReadInstallRecord(const std::wstring& programFolder, std::vector<TRecordedFile>& files, TInstallScope& scope) {
  files.clear();
  scope = isUser;
  const TOpenFile file = OpenHeld(JoinWidePath(programFolder, InstallRecordNameW));
  return IsPlainFile(file) && ParseInstallRecord(Content(file, RecordSizeLimit), files, scope);
}

TLibraryCall CallRecordedLibrary(const std::wstring& programFolder, const std::vector<TRecordedFile>& record,
                                 const std::wstring& name, const char* exportName, TExportCaller callExport,
                                 HRESULT& result) {
  result = E_FAIL;
  const auto recorded =
      std::find_if(record.begin(), record.end(), [&name](const TRecordedFile& file) { return file.name == name; });
  if (recorded == record.end()) return lcNotRecorded;
  const std::wstring path = JoinWidePath(programFolder, name);
  const TOpenFile held = OpenHeld(path);
  if (held.Missing()) return lcMissing;
  // The digest of what the handle reads: the very bytes the loader maps while the handle stays open.
  if (!IsPlainFile(held) || FileSha256Hex(held.Handle()) != recorded->sha256) return lcNotAsRecorded;
  result = callExport(path, exportName);
  return lcCalled;
}
