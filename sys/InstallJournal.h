#pragma once
// The journal of an installation in progress: each change it is about to make, written
// through to the registry before the change is made: a file moved aside (in its own folder,
// never copied), a file or folder made where there was none, a registry key or value about to
// change (its content as it was). When the installation fails, the journal undoes every change,
// the last first, and the machine is as it was; when it is complete, what was moved aside goes
// and so does the journal. A run that ends before either (killed, crashed, the power lost)
// leaves the journal behind, and the next run of the setup or of the uninstaller undoes what it
// names before anything else.
//
// The journal lives under HKEY_LOCAL_MACHINE, where only administrators may write. Header
// only: the setup and the uninstaller share it.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "ProductNames.h"

namespace journal_detail {

inline void PutNumber(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

inline bool TakeNumber(const std::vector<BYTE>& in, std::size_t& at, DWORD& value) {
  if (at + 4 > in.size()) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<DWORD>(in[at + i]) << (8 * i);
  at += 4;
  return true;
}

inline void PutBytes(std::vector<BYTE>& out, const BYTE* data, DWORD size) {
  PutNumber(out, size);
  out.insert(out.end(), data, data + size);
}

inline bool TakeBytes(const std::vector<BYTE>& in, std::size_t& at, std::vector<BYTE>& bytes) {
  DWORD size = 0;
  if (!TakeNumber(in, at, size) || at + size > in.size()) return false;
  bytes.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + size));
  at += size;
  return true;
}

inline void PutText(std::vector<BYTE>& out, const std::wstring& text) {
  PutBytes(out, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

inline bool TakeText(const std::vector<BYTE>& in, std::size_t& at, std::wstring& text) {
  std::vector<BYTE> bytes;
  if (!TakeBytes(in, at, bytes) || bytes.size() % sizeof(wchar_t) != 0) return false;
  text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  return true;
}

// One value of an open key: its type and data; false when there is none.
inline bool ReadValue(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& data) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.resize(size);
  return RegQueryValueExW(key, name, nullptr, &type, data.empty() ? nullptr : data.data(), &size) == ERROR_SUCCESS &&
         (data.resize(size), true);
}

// A key's values and subkeys, and theirs.
inline void PutTree(HKEY key, std::vector<BYTE>& out) {
  DWORD values = 0, subkeys = 0, longestValue = 0, longestSubkey = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values, &longestValue, nullptr,
                   nullptr, nullptr);
  std::vector<std::pair<std::wstring, std::pair<DWORD, std::vector<BYTE>>>> found;
  for (DWORD i = 0; i < values; ++i) {
    std::wstring name(longestValue + 1, L'\0');
    DWORD length = longestValue + 1;
    if (RegEnumValueW(key, i, &name[0], &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    name.resize(length);
    DWORD type = 0;
    std::vector<BYTE> data;
    if (ReadValue(key, name.c_str(), type, data)) found.push_back({name, {type, data}});
  }
  PutNumber(out, static_cast<DWORD>(found.size()));
  for (const auto& value : found) {
    PutText(out, value.first);
    PutNumber(out, value.second.first);
    PutBytes(out, value.second.second.data(), static_cast<DWORD>(value.second.second.size()));
  }
  std::vector<std::wstring> names;
  for (DWORD i = 0; i < subkeys; ++i) {
    std::wstring name(longestSubkey + 1, L'\0');
    DWORD length = longestSubkey + 1;
    if (RegEnumKeyExW(key, i, &name[0], &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    name.resize(length);
    names.push_back(name);
  }
  PutNumber(out, static_cast<DWORD>(names.size()));
  for (const std::wstring& name : names) {
    PutText(out, name);
    HKEY subkey = nullptr;
    if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &subkey) == ERROR_SUCCESS) {
      PutTree(subkey, out);
      RegCloseKey(subkey);
    } else {
      PutNumber(out, 0);
      PutNumber(out, 0);
    }
  }
}

inline bool TakeTree(HKEY key, const std::vector<BYTE>& in, std::size_t& at) {
  DWORD values = 0;
  if (!TakeNumber(in, at, values)) return false;
  bool whole = true;
  for (DWORD i = 0; i < values; ++i) {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!TakeText(in, at, name) || !TakeNumber(in, at, type) || !TakeBytes(in, at, data)) return false;
    whole = RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                           static_cast<DWORD>(data.size())) == ERROR_SUCCESS && whole;
  }
  DWORD subkeys = 0;
  if (!TakeNumber(in, at, subkeys)) return false;
  for (DWORD i = 0; i < subkeys; ++i) {
    std::wstring name;
    if (!TakeText(in, at, name)) return false;
    HKEY subkey = nullptr;
    if (RegCreateKeyExW(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &subkey, nullptr) != ERROR_SUCCESS)
      return false;
    whole = TakeTree(subkey, in, at) && whole;
    RegCloseKey(subkey);
  }
  return whole;
}

inline HKEY RootOf(const std::wstring& name) {
  return name == L"HKCU" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

inline std::vector<std::wstring> Fields(const std::wstring& line) {
  std::vector<std::wstring> fields(1);
  for (wchar_t c : line) {
    if (c == L'\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Removes a file now; false when a program still holds it.
inline bool RemoveFileNow(const std::wstring& path) {
  if (!Exists(path) || DeleteFileW(path.c_str())) return true;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path.c_str()) != FALSE;
}

// Removes a file now, or at the next start of Windows when a program still holds it.
inline bool RemoveFile(const std::wstring& path) {
  return RemoveFileNow(path) || MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace journal_detail

class TInstallJournal {
public:
  TInstallJournal() = default;
  ~TInstallJournal() {
    if (FKey) RegCloseKey(FKey);
  }
  TInstallJournal(const TInstallJournal&) = delete;
  TInstallJournal& operator=(const TInstallJournal&) = delete;

  // Whether a run left a journal behind.
  static bool Left() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  // Starts a journal; false when it cannot be written, and then nothing may be changed.
  bool Begin() {
    FLines.clear();
    FSnapshots = 0;
    if (FKey) RegCloseKey(FKey);
    FKey = nullptr;
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &FKey, nullptr) == ERROR_SUCCESS &&
           Write();
  }
  // Opens the journal a run left behind; false when there is none.
  bool Resume() {
    if (FKey) RegCloseKey(FKey);
    FKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SetupJournalKeyW, 0, KEY_ALL_ACCESS, &FKey) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    std::vector<BYTE> data;
    FLines.clear();
    if (journal_detail::ReadValue(FKey, L"Steps", type, data) && type == REG_MULTI_SZ) {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
      const std::size_t count = data.size() / sizeof(wchar_t);
      std::wstring line;
      for (std::size_t i = 0; i < count; ++i) {
        if (text[i] != L'\0') {
          line += text[i];
        } else if (!line.empty()) {
          FLines.push_back(line);
          line.clear();
        }
      }
    }
    return true;
  }

  // --- each before the change it names; false when it could not be written ---

  // `original` is about to be moved to `aside` (in the same folder).
  bool WillMoveAside(const std::wstring& original, const std::wstring& aside) {
    return Add(L"A\t" + original + L"\t" + aside);
  }
  // A file is about to be made where there is none.
  bool WillMakeFile(const std::wstring& path) { return Add(L"F\t" + path); }
  // A folder is about to be made where there is none.
  bool WillMakeFolder(const std::wstring& path) { return Add(L"D\t" + path); }
  // A key of HKEY_LOCAL_MACHINE is about to change: its whole tree as it is.
  bool WillChangeKey(const std::wstring& path) {
    std::vector<BYTE> snapshot;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      journal_detail::PutNumber(snapshot, 1);
      journal_detail::PutTree(key, snapshot);
      RegCloseKey(key);
    } else {
      journal_detail::PutNumber(snapshot, 0);
    }
    return Snapshot(L"K\tHKLM\t" + path, snapshot);
  }
  // One value of a key of HKEY_LOCAL_MACHINE is about to change: the value as it is.
  bool WillChangeValue(const std::wstring& keyPath, const std::wstring& name) {
    std::vector<BYTE> snapshot;
    HKEY key = nullptr;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS &&
        journal_detail::ReadValue(key, name.c_str(), type, data)) {
      journal_detail::PutNumber(snapshot, 1);
      journal_detail::PutNumber(snapshot, type);
      journal_detail::PutBytes(snapshot, data.data(), static_cast<DWORD>(data.size()));
    } else {
      journal_detail::PutNumber(snapshot, 0);
    }
    if (key) RegCloseKey(key);
    return Snapshot(L"V\tHKLM\t" + keyPath + L"\t" + name, snapshot);
  }

  // Undoes what the journal names, the last change first; true when everything is as it was.
  // Each step undone leaves the journal at once, so a rollback that stops halfway and is run
  // again (by the next run) never undoes a step twice: a file made by the run and removed, whose
  // original was then put back, is not removed again. Nothing is left to the next start of
  // Windows: a removal queued there would strike whatever is put back in its place. The journal
  // goes when everything is as it was.
  bool RollBack() {
    using namespace journal_detail;
    if (Committed()) return false;
    bool whole = true;
    for (std::size_t i = FLines.size(); i-- > 0;) {
      const std::vector<std::wstring> f = Fields(FLines[i]);
      bool undone = true;
      if (f[0] == L"A" && f.size() == 3) {
        // The original is back as it was; whatever stands in its place goes.
        if (Exists(f[2]))
          undone = RemoveFileNow(f[1]) && MoveFileExW(f[2].c_str(), f[1].c_str(), MOVEFILE_REPLACE_EXISTING);
      } else if (f[0] == L"F" && f.size() == 2) {
        undone = RemoveFileNow(f[1]);
      } else if (f[0] == L"D" && f.size() == 2) {
        RemoveDirectoryW(f[1].c_str());  // only when empty: anything of others stays
      } else if ((f[0] == L"K" && f.size() == 4) || (f[0] == L"V" && f.size() == 5)) {
        undone = RestoreSnapshot(f);
      }
      if (undone) {
        FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(i));
        undone = Write();
      }
      whole = undone && whole;
    }
    if (whole) Clear();
    return whole;
  }

  // The installation is complete: what was moved aside goes (at the next start of Windows when
  // a program still holds it), and so does the journal. The journal says so first, written
  // through: a run that ends while the originals go is completed by the next, never undone
  // (the originals would be gone).
  void Commit() {
    MarkComplete();
    for (const std::wstring& line : FLines) {
      const std::vector<std::wstring> f = journal_detail::Fields(line);
      if (f[0] == L"A" && f.size() == 3) journal_detail::RemoveFile(f[2]);
    }
    Clear();
  }

  // Ends what a run left behind (after Resume): completes its commit if it had begun one,
  // undoes it otherwise. True when the journal is gone.
  bool Recover() {
    if (!Committed()) return RollBack();
    Commit();
    return !Left();
  }

  // The journal says, written through, that the installation is complete: from here a run
  // that ends is completed, not undone. False when it could not be written.
  bool MarkComplete() { return Committed() || Add(L"C"); }
  // Whether the installation was complete when the journal was last written.
  bool Committed() const { return std::find(FLines.begin(), FLines.end(), L"C") != FLines.end(); }

  void Clear() {
    if (FKey) RegCloseKey(FKey);
    FKey = nullptr;
    FLines.clear();
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, SetupJournalKeyW);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, SetupJournalKeyW);
  }

  const std::vector<std::wstring>& Lines() const { return FLines; }

private:
  bool Add(const std::wstring& line) {
    FLines.push_back(line);
    return Write();
  }

  bool Snapshot(const std::wstring& line, const std::vector<BYTE>& snapshot) {
    const std::string number = std::to_string(FSnapshots++);
    const std::wstring name = L"Snapshot" + std::wstring(number.begin(), number.end());
    return FKey &&
           RegSetValueExW(FKey, name.c_str(), 0, REG_BINARY, snapshot.data(), static_cast<DWORD>(snapshot.size())) ==
               ERROR_SUCCESS &&
           Add(line + L"\t" + name);
  }

  bool RestoreSnapshot(const std::vector<std::wstring>& f) {
    using namespace journal_detail;
    DWORD type = 0;
    std::vector<BYTE> snapshot;
    if (!FKey || !ReadValue(FKey, f.back().c_str(), type, snapshot)) return false;
    std::size_t at = 0;
    DWORD existed = 0;
    if (!TakeNumber(snapshot, at, existed)) return false;
    const HKEY root = RootOf(f[1]);
    if (f[0] == L"K") {
      RegDeleteTreeW(root, f[2].c_str());
      RegDeleteKeyW(root, f[2].c_str());
      if (!existed) return true;
      HKEY key = nullptr;
      if (RegCreateKeyExW(root, f[2].c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
      const bool whole = TakeTree(key, snapshot, at);
      RegCloseKey(key);
      return whole;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, f[2].c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
      return false;
    bool whole = true;
    if (!existed) {
      const LONG result = RegDeleteValueW(key, f[3].c_str());
      whole = result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    } else {
      std::vector<BYTE> data;
      whole = TakeNumber(snapshot, at, type) && TakeBytes(snapshot, at, data) &&
              RegSetValueExW(key, f[3].c_str(), 0, type, data.empty() ? nullptr : data.data(),
                             static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return whole;
  }

  // The steps as one value, written through before the change it names is made.
  bool Write() {
    if (!FKey) return false;
    std::wstring text;
    for (const std::wstring& line : FLines) text += line + L'\0';
    text += L'\0';
    return RegSetValueExW(FKey, L"Steps", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS &&
           RegFlushKey(FKey) == ERROR_SUCCESS;
  }

  HKEY FKey = nullptr;
  std::vector<std::wstring> FLines;
  int FSnapshots = 0;
};
