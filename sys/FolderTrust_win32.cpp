/*
 * Reads a folder's reparse flag, owner and access entries, and the process token's account, from
 * Windows and hands them to JudgeProgramFolder. It also creates program folders outside Program
 * Files with the protected descriptor. IsTrustedProgramFolder ties reading and judging together
 * and logs the reason for a refusal. CreateProgramFolder is the way a new folder gets its access
 * list.
 */
#include "FolderTrust.h"

#include "SetupLog.h"
#include "TUtils.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

// Copies the SID as text and frees the system's buffer; a null SID or a failed conversion gives
// empty text.
std::string SidText(PSID sid) {
  LPSTR text = nullptr;
  if (!sid || !ConvertSidToStringSidA(sid, &text)) return {};
  std::string result = text;
  LocalFree(text);
  return result;
}

}  // namespace

bool ReadFolderSecurity(const std::string& folder, TFolderSecurity& security) {
  // Reset first, so that a false return leaves defaults rather than values from an earlier folder.
  security = TFolderSecurity();
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  security.reparsePoint = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // owner and dacl point into descriptor, so they are turned into text before descriptor is freed
  // at the end.
  if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  security.owner = SidText(owner);
  // A null access list means no list at all. A non-null list with no entries leaves hasAccessList
  // true and the entries empty.
  security.hasAccessList = dacl != nullptr;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) continue;
    // Allow and deny entries are read as they are. The two other allow forms become "?" with every
    // right, which the trust check never accepts. Any other entry type is left out.
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
      // Both have the same layout: header, mask, SID.
      auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
      security.entries.push_back({header->AceType == ACCESS_ALLOWED_ACE_TYPE, SidText(&ace->SidStart), ace->Mask});
    } else if (header->AceType == ACCESS_ALLOWED_OBJECT_ACE_TYPE || header->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE) {
      // Allow entries of other forms: taken as allowing everything to someone unknown.
      security.entries.push_back({true, "?", 0xFFFFFFFFu});
    }
  }
  LocalFree(descriptor);
  return true;
}

TInstallingAccount InstallingAccount() {
  TInstallingAccount account;
  HANDLE token = nullptr;
  // Without a token, the account has an empty user and no unelevated twin.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return account;
  BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  BYTE owner[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (GetTokenInformation(token, TokenUser, user, sizeof user, &size))
    account.user = SidText(reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
  // An elevated administrator under UAC: a split token whose new objects belong to the
  // Administrators group (Windows XP knows no elevation type; Wine's tokens own nothing by group).
  TOKEN_ELEVATION_TYPE elevation = TokenElevationTypeDefault;
  const bool split = GetTokenInformation(token, TokenElevationType, &elevation, sizeof elevation, &size) &&
                     elevation == TokenElevationTypeFull;
  const bool ownedByAdministrators = GetTokenInformation(token, TokenOwner, owner, sizeof owner, &size) &&
                                     IsWellKnownSid(reinterpret_cast<TOKEN_OWNER*>(owner)->Owner,
                                                    WinBuiltinAdministratorsSid);
  // Only with both is the user's own SID refused by JudgeProgramFolder as a trusted owner or entry
  // holder.
  account.hasUnelevatedTwin = split && ownedByAdministrators;
  CloseHandle(token);
  return account;
}

bool CreateProgramFolder(const std::string& folder) {
  // Inside Program Files, TUtils::CreateFolder makes the folder like everything else there.
  // Elsewhere, the protected descriptor is built and freed here.
  if (IsInsideFolder(folder, TUtils::GetProgramFilesFolder())) return TUtils::CreateFolder(folder);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(ProtectedProgramFolderSddl, SDDL_REVISION_1,
                                                            &attributes.lpSecurityDescriptor, nullptr))
    return false;
  // Makes one level only: a missing parent makes the call fail.
  const bool created = CreateDirectoryA(folder.c_str(), &attributes) != FALSE;
  LocalFree(attributes.lpSecurityDescriptor);
  return created;
}

bool IsTrustedProgramFolder(const std::string& folder) {
  TFolderSecurity security;
  if (!ReadFolderSecurity(folder, security)) {
    LogLine("The program folder's access list cannot be read: " + folder);
    return false;
  }
  switch (JudgeProgramFolder(security, InstallingAccount())) {
    case fvTrusted:
      return true;
    case fvReparsePoint:
      LogLine("The program folder is a link to another place: " + folder);
      return false;
    case fvChangeableByOthers:
      LogLine("The program folder can be changed by others than administrators: " + folder);
      return false;
  }
  return false;
}
