#include "StepSystem.h"

#include "OpenFile.h"
#include "ProductNames.h"
#include "UserAccount.h"
#include "WidePath.h"

namespace {

const DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A step of the user's runs with the user's rights (the thread acts as the user): in the user's
// own folders it follows junctions and links as any program of the user does (a profile moved to
// another disk, a Start Menu or Desktop redirected), since it can reach through them only what
// the user could anyway. With the machine's rights a folder or file counts only where its path
// says, through no link.
bool FollowsLinks() { return ThreadActsAsUser(); }

// The folder of a path, open, where its path says and no link (with the user's rights: open).
bool FolderIsItself(const std::wstring& folder) {
  TOpenFile open(folder, FILE_READ_ATTRIBUTES, ShareAll, true);
  return open.Open() && (FollowsLinks() || (open.NoLink() && open.WhereItSays()));
}

// A file in a folder that is itself, opened without following a link and where its path says.
// The file itself is never followed: a link named like ours is opened, moved or removed itself.
TOpenFile OpenOwnFile(const std::wstring& path, DWORD access) {
  if (!FolderIsItself(ParentFolder(path))) return TOpenFile();
  TOpenFile open(path, access, ShareAll);
  if (open.Open() && !FollowsLinks() && !open.WhereItSays()) open.Close();
  return open;
}

HKEY OpenRoot(const TKeyPlace& place, REGSAM rights, bool& close) {
  close = false;
  if (place.IsMachine()) return HKEY_LOCAL_MACHINE;
  HKEY hive = nullptr;
  if (RegOpenKeyExW(HKEY_USERS, place.userSid.c_str(), 0, rights, &hive) != ERROR_SUCCESS) return nullptr;
  close = true;
  return hive;
}

class TRoot {
public:
  TRoot(const TKeyPlace& place, REGSAM rights) : FKey(OpenRoot(place, rights, FClose)) {}
  ~TRoot() {
    if (FClose && FKey) RegCloseKey(FKey);
  }
  TRoot(const TRoot&) = delete;
  TRoot& operator=(const TRoot&) = delete;
  HKEY Key() const { return FKey; }

private:
  bool FClose = false;
  HKEY FKey;
};

}  // namespace

bool TWindowsStepSystem::FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWindowsStepSystem::RemoveFile(const std::wstring& path) {
  TOpenFile file = OpenOwnFile(path, DELETE | FILE_READ_ATTRIBUTES);
  if (!file.Open()) return !FileExists(path);
  if (file.MarkForDeletion()) return true;
  // A read-only file is not deleted as it is; the file was just found where its path says.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) && file.MarkForDeletion();
}

void TWindowsStepSystem::RemoveFileLater(const std::wstring& path) {
  if (!RemoveFile(path) && OpenOwnFile(path, FILE_READ_ATTRIBUTES).Open())
    MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

bool TWindowsStepSystem::RenameFile(const std::wstring& from, const std::wstring& to) {
  if (!SamePath(ParentFolder(from), ParentFolder(to))) return false;
  {
    TOpenFile file = OpenOwnFile(from, FILE_READ_ATTRIBUTES);
    if (!file.Open()) return false;
  }
  // By path, in the folder just found to be itself: the file systems of Wine take a renaming
  // handle's new name as relative to the current folder.
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool TWindowsStepSystem::FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) && FolderIsItself(path);
}

bool TWindowsStepSystem::MakeFolder(const std::wstring& path) {
  return FolderIsItself(ParentFolder(path)) && CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

void TWindowsStepSystem::RemoveFolderIfEmpty(const std::wstring& path) {
  if (!FolderIsItself(ParentFolder(path))) return;
  TOpenFile folder(path, DELETE | FILE_READ_ATTRIBUTES, ShareAll, true);
  if (folder.Open() && (FollowsLinks() || folder.WhereItSays())) folder.MarkForDeletion();
}

bool ReadRegistryTree(HKEY key, TRegistryTree& tree, int depth) {
  tree = TRegistryTree();
  if (depth > MaxSnapshotDepth) return false;
  DWORD values = 0, subkeys = 0, longestValue = 0, longestSubkey = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values, &longestValue,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  for (DWORD i = 0; i < values; ++i) {
    std::wstring name(longestValue + 1, L'\0');
    DWORD length = longestValue + 1;
    DWORD type = 0, size = 0;
    if (RegEnumValueW(key, i, &name[0], &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    name.resize(length);
    TRegistryValue value;
    value.name = name;
    value.data.resize(size);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, value.data.empty() ? nullptr : value.data.data(), &size) !=
        ERROR_SUCCESS)
      return false;
    value.data.resize(size);
    value.type = type;
    tree.values.push_back(std::move(value));
  }
  for (DWORD i = 0; i < subkeys; ++i) {
    std::wstring name(longestSubkey + 1, L'\0');
    DWORD length = longestSubkey + 1;
    if (RegEnumKeyExW(key, i, &name[0], &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
    name.resize(length);
    HKEY subkey = nullptr;
    if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &subkey) != ERROR_SUCCESS) return false;
    TRegistryTree sub;
    const bool read = ReadRegistryTree(subkey, sub, depth + 1);
    RegCloseKey(subkey);
    if (!read) return false;
    tree.subkeys.emplace_back(name, std::move(sub));
  }
  return true;
}

bool WriteRegistryTree(HKEY key, const TRegistryTree& tree) {
  bool whole = true;
  for (const TRegistryValue& value : tree.values)
    whole = RegSetValueExW(key, value.name.empty() ? nullptr : value.name.c_str(), 0, value.type,
                           value.data.empty() ? nullptr : value.data.data(), static_cast<DWORD>(value.data.size())) ==
                ERROR_SUCCESS &&
            whole;
  for (const auto& subkey : tree.subkeys) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(key, subkey.first.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr) !=
        ERROR_SUCCESS)
      return false;
    whole = WriteRegistryTree(created, subkey.second) && whole;
    RegCloseKey(created);
  }
  return whole;
}

bool TWindowsStepSystem::ReadKey(const TKeyPlace& place, const std::wstring& path, TKeySnapshot& snapshot) {
  snapshot = TKeySnapshot();
  const TRoot root(place, KEY_READ);
  if (!root.Key()) return false;
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(root.Key(), path.c_str(), 0, KEY_READ, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  snapshot.existed = ReadRegistryTree(key, snapshot.tree);
  RegCloseKey(key);
  return snapshot.existed;
}

bool TWindowsStepSystem::RestoreKey(const TKeyPlace& place, const std::wstring& path, const TKeySnapshot& snapshot) {
  const TRoot root(place, KEY_ALL_ACCESS);
  if (!root.Key() || path.empty()) return false;
  const LONG deleted = RegDeleteTreeW(root.Key(), path.c_str());
  if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return false;
  RegDeleteKeyW(root.Key(), path.c_str());
  if (!snapshot.existed) return true;
  HKEY key = nullptr;
  if (RegCreateKeyExW(root.Key(), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const bool whole = WriteRegistryTree(key, snapshot.tree);
  RegCloseKey(key);
  return whole;
}

bool TWindowsStepSystem::ReadPendingOperations(std::wstring& multiString) {
  multiString.clear();
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKeyW, 0, KEY_QUERY_VALUE, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  LONG read = RegQueryValueExW(key, PendingRenamesValueW, nullptr, &type, nullptr, &size);
  if (read == ERROR_SUCCESS && type == REG_MULTI_SZ && size > 0) {
    multiString.assign(size / sizeof(wchar_t), L'\0');
    read = RegQueryValueExW(key, PendingRenamesValueW, nullptr, &type, reinterpret_cast<BYTE*>(&multiString[0]), &size);
    multiString.resize(size / sizeof(wchar_t));
  }
  RegCloseKey(key);
  return read == ERROR_SUCCESS || read == ERROR_FILE_NOT_FOUND;
}

bool TWindowsStepSystem::WritePendingOperations(const std::wstring& multiString) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKeyW, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  bool empty = true;
  for (wchar_t c : multiString) empty = empty && c == L'\0';
  LONG written = ERROR_SUCCESS;
  if (empty) {
    written = RegDeleteValueW(key, PendingRenamesValueW);
    if (written == ERROR_FILE_NOT_FOUND) written = ERROR_SUCCESS;
  } else {
    written = RegSetValueExW(key, PendingRenamesValueW, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multiString.data()),
                             static_cast<DWORD>(multiString.size() * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}
