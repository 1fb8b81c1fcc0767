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

bool IsTrusted(const std::string& sid, const TInstallingAccount& account) {
  return sid == Administrators || sid == LocalSystem || sid == TrustedInstaller ||
         (sid == account.user && !account.hasUnelevatedTwin);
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

bool IsInsideFolder(const std::string& path, const std::string& folder, const TAnsiCodePage& codePage) {
  if (folder.empty()) return false;
  const bool endsInSeparator = EndsWithCharacter(folder, '\\', codePage);
  const std::size_t length = folder.size() + (endsInSeparator ? 0 : 1);
  if (path.size() <= length) return false;
  for (std::size_t i = 0; i < folder.size(); ++i)
    if (Lower(path[i]) != Lower(folder[i])) return false;
  return endsInSeparator || path[folder.size()] == '\\';
}
