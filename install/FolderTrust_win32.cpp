/*
 * Reads from Windows what the judging functions of FolderTrust.h work on, and makes the program
 * folder. ReadFolderSecurity turns one folder's attributes, owner and allow and deny entries into
 * a TFolderSecurity, with SIDs as text. InstallingAccount derives the account from this process's
 * token. JudgeProgramFolderOnDisk reads each folder FoldersOnTheWay gives, root first, and hands
 * the chain to JudgeProgramFolderChain, logging a link or changeable verdict. CreateProgramFolder
 * picks its security descriptor by whether the folder lies inside Program Files.
 */
#include "FolderTrust.h"

#include "SetupLog.h"
#include "WidePath.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>


namespace {

// A null SID or a failed conversion gives an empty string; the converted text is copied and then
// freed with LocalFree.
std::string SidText(PSID sid) {
  LPSTR text = nullptr;
  if (!sid || !ConvertSidToStringSidA(sid, &text)) return {};
  std::string result = text;
  LocalFree(text);
  return result;
}

// The Program Files folder as the shell knows it, full and long; empty when it has none.
std::wstring ProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  wchar_t full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameW(path, MAX_PATH, full, nullptr);
  // A full path that does not fit gives empty, and IsInsideFolder is false for an empty folder, so
  // CreateProgramFolder then uses ProtectedProgramFolderSddl.
  return length > 0 && length < MAX_PATH ? std::wstring(full, length) : std::wstring();
}

}  // namespace

bool ReadFolderSecurity(const std::wstring& folder, TFolderSecurity& security) {
  // Reset first, so that nothing of a folder read earlier stays in the caller's object.
  security = TFolderSecurity();
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // A missing path or a file that is not a folder gives false, which JudgeProgramFolderOnDisk
  // treats as changeable by others.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  security.reparsePoint = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  security.owner = SidText(owner);
  // A null DACL leaves hasAccessList false, and the judging functions then give
  // fvChangeableByOthers.
  security.hasAccessList = dacl != nullptr;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) continue;
    const bool inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
      // Both have the same layout: header, mask, SID.
      auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
      security.entries.push_back(
          {header->AceType == ACCESS_ALLOWED_ACE_TYPE, SidText(&ace->SidStart), ace->Mask, inheritOnly});
    } else if (header->AceType == ACCESS_ALLOWED_OBJECT_ACE_TYPE || header->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE) {
      // Allow entries of other forms: taken as allowing everything to someone unknown.
      security.entries.push_back({true, "?", 0xFFFFFFFFu, inheritOnly});
    }
  }
  // The owner and DACL pointers lie inside this descriptor; they are no longer used, because the
  // SIDs were copied out as text.
  LocalFree(descriptor);
  return true;
}

bool OnLocalFixedDisk(const std::wstring& fullPath) {
  const std::wstring root = DriveRootOf(fullPath);
  // A share or device path has no drive root, so it gives false without asking the system anything
  // about it.
  return !root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_FIXED;
}

TInstallingAccount InstallingAccount(bool beforeWindows6) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return InstallingAccountOf({}, teDefault, false, beforeWindows6);
  // Room for TOKEN_USER and the largest SID, so one call is enough; when it fails, userSid stays
  // empty.
  BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  std::string userSid;
  if (GetTokenInformation(token, TokenUser, user, sizeof user, &size))
    userSid = SidText(reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
  // Windows XP knows no elevation type: no split token.
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  if (!GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size)) type = TokenElevationTypeDefault;
  const TTokenElevation elevation =
      type == TokenElevationTypeFull ? teFull : type == TokenElevationTypeLimited ? teLimited : teDefault;
  // Only a full token of a split pair has its linked token asked about.
  const bool linkedIsAdministrator = elevation == teFull && LinkedTokenIsAdministrator(token);
  CloseHandle(token);
  return InstallingAccountOf(userSid, elevation, linkedIsAdministrator, beforeWindows6);
}

bool CreateProgramFolder(const std::wstring& folder) {
  // Owned by the Administrators group either way, not by the account that makes it (a policy can
  // make the creator the owner, and the owner's unelevated twin could change the access list);
  // inside Program Files with the access list Program Files passes on.
  const wchar_t* const sddl = IsInsideFolder(folder, ProgramFilesFolder()) ? L"O:BA" : ProtectedProgramFolderSddl;
  // The handle is not inherited; the conversion fills lpSecurityDescriptor, which is freed after
  // CreateDirectoryW.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                            &attributes.lpSecurityDescriptor, nullptr))
    return false;
  // CreateDirectoryW fails on a folder that is already there, so false also covers that case.
  const bool created = CreateDirectoryW(folder.c_str(), &attributes) != FALSE;
  LocalFree(attributes.lpSecurityDescriptor);
  return created;
}

TFolderVerdict JudgeProgramFolderOnDisk(const std::wstring& folder, const TInstallingAccount& account) {
  std::vector<TFolderSecurity> chain;
  for (const std::wstring& onTheWay : FoldersOnTheWay(folder)) {
    chain.emplace_back();
    // One unreadable folder anywhere on the way ends the walk with fvChangeableByOthers.
    if (!ReadFolderSecurity(onTheWay, chain.back())) {
      LogLine(L"The access list of a folder on the program folder's way cannot be read: " + onTheWay);
      return fvChangeableByOthers;
    }
  }
  // A path with neither a drive letter nor "\\" gives an empty chain, which
  // JudgeProgramFolderChain judges changeable.
  const TFolderVerdict verdict = JudgeProgramFolderChain(chain, account);
  if (verdict == fvReparsePoint) LogLine(L"The program folder, or a folder on its way, is a link to another place: " + folder);
  if (verdict == fvChangeableByOthers)
    LogLine(L"The program folder, or a folder on its way, can be changed by others than administrators: " + folder);
  return verdict;
}
