/*
 * Keeps the installation's journal in a file made in steps of RoomStep bytes, with each line
 * written at offset FUsed, and a key under HKEY_LOCAL_MACHINE that names the file. A run goes
 * Begin, then Append for each line, then End. A later run goes Resume, which reopens the file and
 * places FUsed after its last whole line, then Append and End. When the key holds the earlier
 * versions' Steps value instead, Resume keeps those lines in FLegacyLines, and each Append
 * rewrites the whole value. TTimedWriting adds the time of every call to one shared counter.
 */
#include "InstallJournal.h"

#include "JournalText.h"
#include "OpenFile.h"
#include "ProductNames.h"
#include "StepLines.h"
#include "WidePath.h"

namespace {

// The names of the values in the journal's key: the journal file's full path, and the earlier
// versions' lines.
const wchar_t FileValue[] = L"File";
const wchar_t LegacyStepsValue[] = L"Steps";
// Room made at a time: a run of the setup writes a few kilobytes, a snapshot of the settings
// some more.
const std::size_t RoomStep = 64u << 10;

// The first query gets the size and the second the data; the second resize keeps only what was
// returned. A value of zero bytes is read with a null buffer.
bool ReadValue(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& data) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.resize(size);
  if (RegQueryValueExW(key, name, nullptr, &type, data.empty() ? nullptr : data.data(), &size) != ERROR_SUCCESS)
    return false;
  data.resize(size);
  return true;
}

// The bytes are read as UTF-16, an odd last byte is dropped, and trailing NULs are cut, so a
// REG_SZ terminator is not part of the path: "C:\x\0\0" gives "C:\x".
std::wstring TextOf(const std::vector<BYTE>& data) {
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

// There is always at least one part: "" gives one empty part, and "a\tb\t" gives "a", "b" and "".
// Resume relies on this for fields[0].
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts(1);
  for (wchar_t c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The time this process spent in the journal's writing: the benchmark shows it.
volatile LONGLONG TicksWriting = 0;
// The elapsed ticks are added in the destructor with an interlocked add, so an early return is
// counted too.
struct TTimedWriting {
  LARGE_INTEGER start;
  TTimedWriting() { QueryPerformanceCounter(&start); }
  ~TTimedWriting() {
    LARGE_INTEGER end;
    QueryPerformanceCounter(&end);
    InterlockedExchangeAdd64(&TicksWriting, end.QuadPart - start.QuadPart);
  }
};

// A write at an absolute offset; a short write counts as failure.
bool WriteAt(HANDLE file, std::size_t offset, const std::string& bytes) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  DWORD written = 0;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
         WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

}  // namespace

TInstallJournal::~TInstallJournal() { CloseFile(); }

double TInstallJournal::MillisecondsWriting() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(TicksWriting) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void TInstallJournal::CloseFile() {
  if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
  FFile = INVALID_HANDLE_VALUE;
}

bool TInstallJournal::Left() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Grows from the current room in whole steps: with FRoom 64 KiB and 70 KiB needed, the file
// becomes 128 KiB. FRoom changes only when both the resize and the flush succeed.
bool TInstallJournal::Grow(std::size_t needed) {
  std::size_t room = FRoom;
  while (room < needed) room += RoomStep;
  LARGE_INTEGER size{};
  size.QuadPart = static_cast<LONGLONG>(room);
  if (!SetFilePointerEx(FFile, size, nullptr, FILE_BEGIN) || !SetEndOfFile(FFile)) return false;
  // The file's new size and its place on the disk: lines written through into the room need
  // no change of either.
  ++FFlushes;
  if (!FlushFileBuffers(FFile)) return false;
  FRoom = room;
  return true;
}

bool TInstallJournal::Begin(const std::wstring& programFolder) {
  const TTimedWriting timed;
  // A journal a run left is ended first (InstallRecovery.h), never written over.
  if (Left()) return false;
  CloseFile();
  FLegacy = false;
  FPath = JoinWidePath(programFolder, JournalFileNameW);
  // A journal file whose naming was lost with the power: nothing of it was begun.
  {
    TOpenFile left(FPath, DELETE | FILE_READ_ATTRIBUTES, 0);
    // `left` is closed at the end of this block, before CreateFileW with CREATE_NEW, which fails
    // if any file is still at that name.
    if (left.Open() && left.WhereItSays()) left.MarkForDeletion();
  }
  // Others (administrators: the folder is theirs) may read it while it is written.
  FFile = CreateFileW(FPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // CREATE_NEW opens nothing that already exists, so a file or link placed there is never written
  // into.
  if (FFile == INVALID_HANDLE_VALUE) return false;
  FUsed = FRoom = 0;
  FResumed = false;
  HKEY key = nullptr;
  // The order matters: room first, then the header naming the folder, and only then the key. The
  // registry thus names a file that already holds its header.
  bool named = Grow(RoomStep) && Append({JournalHeaderKind, {JournalFormat, programFolder}}) &&
               RegCreateKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS;
  if (named) {
    named = RegSetValueExW(key, FileValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(FPath.c_str()),
                           static_cast<DWORD>((FPath.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    // Counted before the flush, whether it succeeds or not.
    ++FFlushes;
    named = named && RegFlushKey(key) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // On any failure the file and the key both go, so Left is false again.
  if (!named) End();
  return named;
}

bool TInstallJournal::Append(const TJournalLine& line) {
  const TTimedWriting timed;
  if (FLegacy) {
    // The earlier versions' journal: a step undone leaves it, as it did then.
    if (line.kind == JournalUndoneKind && line.fields.size() == 1) {
      std::size_t step = 0;
      for (wchar_t c : line.fields[0]) {
        // Stops before the number can overflow: with 5 steps, "123" gives 1, then 12, and fails at
        // '3' because 12 > 5. "9" passes this check and is turned away below, since 9 >= 5.
        if (c < L'0' || c > L'9' || step > FLegacyStepLine.size()) return false;
        step = step * 10 + static_cast<std::size_t>(c - L'0');
      }
      if (line.fields[0].empty() || step >= FLegacyStepLine.size()) return false;
      // The line is cleared, not erased, so the positions in FLegacyStepLine stay valid;
      // WriteLegacy leaves out empty lines.
      FLegacyLines[FLegacyStepLine[step]].clear();
    } else if (line.kind == JournalCompleteKind) {
      FLegacyLines.push_back(L"C");
    } else {
      return false;
    }
    return WriteLegacy();
  }
  if (FFile == INVALID_HANDLE_VALUE) return false;
  const std::string text = FormatJournalLine(line);
  // One byte of room stays zero: it ends what was written.
  if (FUsed + text.size() + 1 > FRoom && !Grow(FUsed + text.size() + 1)) return false;
  if (!WriteAt(FFile, FUsed, text)) return false;
  // FUsed moves only after a whole write, so a failed line is written over by the next.
  FUsed += text.size();
  // A journal read back was opened without writing through.
  if (FResumed) {
    ++FFlushes;
    return FlushFileBuffers(FFile) != FALSE;
  }
  return true;
}

// Rewrites the whole Steps value as REG_MULTI_SZ: each line that is not empty, ending in NUL, with
// one NUL more at the end. The key is then flushed.
bool TInstallJournal::WriteLegacy() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  std::wstring text;
  for (const std::wstring& line : FLegacyLines)
    if (!line.empty()) text += line + L'\0';
  text += L'\0';
  ++FFlushes;
  const bool written = RegSetValueExW(key, LegacyStepsValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                      static_cast<DWORD>(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS &&
                       RegFlushKey(key) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

TInstallJournal::TReading TInstallJournal::Resume(std::vector<TJournalLine>& lines, bool& legacy) {
  CloseFile();
  lines.clear();
  legacy = FLegacy = false;
  HKEY key = nullptr;
  // No key means no journal: jrNothing.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, KEY_READ, &key) != ERROR_SUCCESS) return jrNothing;
  DWORD type = 0;
  std::vector<BYTE> data;
  TReading reading = jrNothing;
  if (ReadValue(key, FileValue, type, data)) {
    FPath = TextOf(data);
    // Only a journal of this name, in a folder named by a full path.
    if (type != REG_SZ || !IsFullPath(FPath) || LastComponent(FPath) != JournalFileNameW) {
      reading = jrDamaged;
    } else {
      // Opened for writing and deleting too, because the handle becomes FFile for Append and End.
      TOpenFile file(FPath, GENERIC_READ | GENERIC_WRITE | DELETE, 0);
      if (file.Missing()) {
        reading = jrNothing;  // it went, its naming did not: nothing is left to end
      } else if (!file.Open() || !file.NoLink() || !file.WhereItSays()) {
        reading = jrDamaged;
      } else {
        LARGE_INTEGER size{};
        std::string text;
        // A file larger than MaxJournalTextSize, or one not read in full, leaves the text empty,
        // and the journal counts as damaged.
        if (GetFileSizeEx(file.Handle(), &size) && size.QuadPart <= static_cast<LONGLONG>(MaxJournalTextSize)) {
          text.resize(static_cast<std::size_t>(size.QuadPart));
          DWORD read = 0;
          if (!text.empty() && (!ReadFile(file.Handle(), &text[0], static_cast<DWORD>(text.size()), &read, nullptr) ||
                                read != text.size()))
            text.clear();
        }
        // A journal whose header names a folder other than the one the file lies in counts as
        // damaged.
        reading = !text.empty() && ParseJournalText(text, lines) && !lines.empty() && lines[0].fields.size() == 2 &&
                          SamePath(lines[0].fields[1], ParentFolder(FPath))
                      ? jrRead
                      : jrDamaged;
        if (reading == jrRead) {
          // The room after the lines is zero, so the first NUL ends what was written. For example,
          // "A\nB\nC" followed by zeros gives 5, then 4 after the partial "C" is cut away.
          const std::size_t end = text.find('\0');
          FUsed = end == std::string::npos ? text.size() : end;
          // What follows the last whole line was cut short: the next line goes over it.
          while (FUsed > 0 && text[FUsed - 1] != '\n') --FUsed;
          // The room is the whole file, zero bytes included, so Append grows it only past that
          // size.
          FRoom = text.size();
          FFile = file.Detach();
          FResumed = true;
        }
      }
    }
  } else if (ReadValue(key, LegacyStepsValue, type, data) && type == REG_MULTI_SZ) {
    legacy = FLegacy = true;
    reading = jrRead;
    FLegacyLines.clear();
    FLegacyStepLine.clear();
    for (const std::wstring& line : Split(TextOf(data), L'\0')) {
      if (line.empty()) continue;
      std::vector<std::wstring> fields = Split(line, L'\t');
      TJournalLine read;
      // The kind is narrowed character by character from the wide text.
      read.kind = std::string(fields[0].begin(), fields[0].end());
      read.fields.assign(fields.begin() + 1, fields.end());
      // A key's or a value's snapshot is a value of the journal's key, named by the line.
      if ((read.kind == "K" || read.kind == "V") && !read.fields.empty()) {
        std::vector<BYTE> snapshot;
        DWORD snapshotType = 0;
        // The last field names a value of the key that holds the snapshot, and is replaced by its
        // bytes in hex; it is empty when that value cannot be read.
        if (!ReadValue(key, read.fields.back().c_str(), snapshotType, snapshot)) snapshot.clear();
        read.fields.back() = HexOfBytes(std::vector<std::uint8_t>(snapshot.begin(), snapshot.end()));
      }
      // C lines are not steps: FLegacyStepLine maps step numbers to positions in FLegacyLines, and
      // Append's Undone uses them.
      if (read.kind != "C") FLegacyStepLine.push_back(FLegacyLines.size());
      FLegacyLines.push_back(line);
      lines.push_back(std::move(read));
    }
  }
  RegCloseKey(key);
  return reading;
}

void TInstallJournal::End() {
  const TTimedWriting timed;
  if (FFile != INVALID_HANDLE_VALUE) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    using TSetInformation = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    // Looked up at run time, because kernel32 does not always export it. Without it, or when it
    // fails, the file is deleted by path after the handle is closed.
    static const auto setInformation = reinterpret_cast<TSetInformation>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
    const bool marked = setInformation && setInformation(FFile, FileDispositionInfo, &disposition, sizeof disposition);
    CloseFile();
    if (!marked) DeleteFileW(FPath.c_str());
  }
  // The key goes with every value in it, the earlier versions' snapshots included.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, SetupJournalKeyW);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, SetupJournalKeyW);
  FLegacy = false;
  FLegacyLines.clear();
  FLegacyStepLine.clear();
  FUsed = FRoom = 0;
}
