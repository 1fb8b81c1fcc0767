#include "FolderTrust.h"

namespace {

const char Administrators[] = "S-1-5-32-544";
const char LocalSystem[] = "S-1-5-18";
const char TrustedInstaller[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// Stands for the owner of what is made inside: the Administrators group or SYSTEM, as an
// administrator's setup makes it.
const char CreatorOwner[] = "S-1-3-0";

// What lets an entry's holder add, replace or remove what the folder holds, or take it over.
const std::uint32_t ChangingRights = 0x00000002 /* FILE_ADD_FILE, FILE_WRITE_DATA */ |
                                     0x00000004 /* FILE_ADD_SUBDIRECTORY, FILE_APPEND_DATA */ |
                                     0x00000040 /* FILE_DELETE_CHILD */ | 0x00010000 /* DELETE */ |
                                     0x00040000 /* WRITE_DAC */ | 0x00080000 /* WRITE_OWNER */ |
                                     0x10000000 /* GENERIC_ALL */ | 0x40000000 /* GENERIC_WRITE */;

const char PowerUsers[] = "S-1-5-32-547";

// What lets an entry's holder delete or rename a folder on the way, or take it over.
const std::uint32_t FolderTakingRights = 0x00010000 /* DELETE */ | 0x00040000 /* WRITE_DAC */ |
                                         0x00080000 /* WRITE_OWNER */ | 0x10000000 /* GENERIC_ALL */;
// What lets an entry's holder delete or rename what a folder holds.
const std::uint32_t ChildTakingRights = 0x00000040 /* FILE_DELETE_CHILD */ | 0x10000000 /* GENERIC_ALL */;

bool IsTrusted(const std::string& sid, const TInstallingAccount& account) {
  return sid == Administrators || sid == LocalSystem || sid == TrustedInstaller ||
         (sid == PowerUsers && account.powerUsersAreAdministrators) ||
         (sid == account.user && !account.hasUnelevatedTwin);
}

// Whether someone untrusted holds any of the rights on the folder itself.
bool OthersHoldOnTheFolder(const TFolderSecurity& folder, std::uint32_t rights, const TInstallingAccount& account) {
  for (const TAccessEntry& entry : folder.entries)
    if (entry.allows && !entry.inheritOnly && (entry.mask & rights) && entry.sid != CreatorOwner &&
        !IsTrusted(entry.sid, account))
      return true;
  return false;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const wchar_t ProtectedProgramFolderSddl[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";

TFolderVerdict JudgeProgramFolder(const TFolderSecurity& folder, const TInstallingAccount& account) {
  if (folder.reparsePoint) return fvReparsePoint;
  if (!folder.hasAccessList || !IsTrusted(folder.owner, account)) return fvChangeableByOthers;
  for (const TAccessEntry& entry : folder.entries)
    if (entry.allows && (entry.mask & ChangingRights) && entry.sid != CreatorOwner && !IsTrusted(entry.sid, account))
      return fvChangeableByOthers;
  return fvTrusted;
}

TFolderVerdict JudgeProgramFolderChain(const std::vector<TFolderSecurity>& chain, const TInstallingAccount& account) {
  if (chain.empty()) return fvChangeableByOthers;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const TFolderSecurity& folder = chain[i];
    // A drive's or a share's root is never a link (Wine reports the root of its Unix file system
    // as a mount point).
    if (folder.reparsePoint && i > 0) return fvReparsePoint;
    if (!folder.hasAccessList || !IsTrusted(folder.owner, account) ||
        OthersHoldOnTheFolder(folder, FolderTakingRights, account) ||
        (i > 0 && OthersHoldOnTheFolder(chain[i - 1], ChildTakingRights, account)))
      return fvChangeableByOthers;
  }
  return JudgeProgramFolder(chain.back(), account);
}

TInstallingAccount InstallingAccountOf(const std::string& userSid, TTokenElevation elevation,
                                       bool linkedTokenIsAdministrator, bool beforeWindows6) {
  TInstallingAccount account;
  account.user = userSid;
  account.hasUnelevatedTwin = elevation == teFull && !linkedTokenIsAdministrator;
  account.powerUsersAreAdministrators = beforeWindows6;
  return account;
}

std::wstring DriveRootOf(const std::wstring& fullPath) {
  const bool letter = !fullPath.empty() && ((fullPath[0] >= L'A' && fullPath[0] <= L'Z') ||
                                            (fullPath[0] >= L'a' && fullPath[0] <= L'z'));
  if (fullPath.size() < 3 || !letter || fullPath[1] != L':' || fullPath[2] != L'\\') return {};
  return fullPath.substr(0, 3);
}

std::vector<std::wstring> FoldersOnTheWay(const std::wstring& fullPath) {
  std::vector<std::wstring> folders;
  std::size_t position = 0;
  if (fullPath.size() >= 3 && fullPath[1] == L':' && fullPath[2] == L'\\') {
    folders.push_back(fullPath.substr(0, 3));
    position = 3;
  } else if (fullPath.compare(0, 2, L"\\\\") == 0) {
    // "\\server\share" is the root of a share.
    const std::size_t server = fullPath.find(L'\\', 2);
    if (server == std::wstring::npos) return folders;
    const std::size_t share = fullPath.find(L'\\', server + 1);
    folders.push_back(fullPath.substr(0, share));
    if (share == std::wstring::npos) return folders;
    position = share + 1;
  } else {
    return folders;
  }
  while (position < fullPath.size()) {
    std::size_t end = fullPath.find(L'\\', position);
    if (end == std::wstring::npos) end = fullPath.size();
    folders.push_back(fullPath.substr(0, end));
    position = end + 1;
  }
  return folders;
}

bool IsInsideFolder(const std::string& path, const std::string& folder, const TAnsiCodePage& codePage) {
  if (folder.empty()) return false;
  const bool endsInSeparator = EndsWithCharacter(folder, '\\', codePage);
  const std::size_t length = folder.size() + (endsInSeparator ? 0 : 1);
  if (path.size() <= length) return false;
  for (std::size_t i = 0; i < folder.size(); ++i)
    if (Lower(path[i]) != Lower(folder[i])) return false;
  return endsInSeparator || path[folder.size()] == '\\';
}
