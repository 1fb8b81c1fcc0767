/*
 * Writes and reads the product's uninstall entry under HKEY_LOCAL_MACHINE. WriteUninstallEntry
 * stores the texts and numbers that Programs and Features shows, with the installed size summed
 * from the payload files in the program folder. InstalledDisplayVersion and InstalledScope read
 * back the version and scope that an earlier run left there. The scope is written as
 * "InstallScope" in the text table but read back through ScopeValue, so the two names must stay
 * the same.
 */
#include "UninstallEntry.h"

#include <windows.h>

#include "AnsiText.h"
#include "FileNames.h"
#include "PayloadTable.h"
#include "ProductNames.h"
#include "ProductWebsite.h"
#include "SetupLog.h"
#include "TUtils.h"

namespace {

// The installed files' size in KiB, as EstimatedSize counts it.
DWORD InstalledKilobytes(const std::string& programFolder) {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < PayloadFileCount; ++i)
    bytes += FileSizeOf(JoinPath(programFolder, std::string(PayloadFiles[i].baseName) + PayloadFiles[i].extension));
  // Rounds up to whole KiB: 1025 bytes give (1025 + 1023) / 1024 = 2. A payload file that is
  // missing adds 0.
  return static_cast<DWORD>((bytes + 1023) / 1024);
}

}  // namespace

namespace {
const wchar_t ScopeValue[] = L"InstallScope";
const char* ScopeText(TInstallScope scope) { return scope == isAllUsers ? "machine" : "user"; }
}  // namespace

bool WriteUninstallEntry(const std::string& programFolder, TInstallScope scope) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, UninstallEntryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    LogLine("Programs and Features entry not written: the key cannot be made");
    return false;
  }
  // Quoted so that a program folder with spaces still names one program in UninstallString and
  // QuietUninstallString.
  const std::string uninstaller = "\"" + JoinPath(programFolder, PayloadFileNameOf(prUninstaller)) + "\"";
  const struct {
    const char* name;
    std::string value;
  } texts[] = {
      {"DisplayName", ProductName},
      {"DisplayVersion", WideToAnsi(TUtils::GetVersionText())},
      {"Publisher", Publisher},
      {"DisplayIcon", JoinPath(programFolder, PayloadFileNameOf(prRecorder)) + ",0"},
      {"InstallLocation", programFolder},
      {"UninstallString", uninstaller},
      {"QuietUninstallString", uninstaller + " /quiet"},
      {"URLInfoAbout", PRODUCT_WEBSITE},
      {"InstallScope", ScopeText(scope)},
  };
  bool written = true;
  for (const auto& text : texts) {
    // The call comes before "&& written" so that each value is still tried after an earlier one
    // failed. The size counts the terminating NUL.
    written = RegSetValueExA(key, text.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.value.c_str()),
                             static_cast<DWORD>(text.value.size() + 1)) == ERROR_SUCCESS && written;
    LogLine(std::string("Programs and Features: ") + text.name + " = " + text.value);
  }
  const struct {
    const char* name;
    DWORD value;
  } numbers[] = {{"EstimatedSize", InstalledKilobytes(programFolder)}, {"NoModify", 1}, {"NoRepair", 1}};
  for (const auto& number : numbers) {
    written = RegSetValueExA(key, number.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number.value),
                             sizeof number.value) == ERROR_SUCCESS && written;
    LogLine(std::string("Programs and Features: ") + number.name + " = " + std::to_string(number.value));
  }
  RegCloseKey(key);
  return written;
}

std::wstring InstalledDisplayVersion() {
  wchar_t version[64] = {};
  // The size is in bytes and leaves the last of the 64 zeroed characters free, so the text always
  // ends. A longer value fails and gives an empty result.
  DWORD size = sizeof version - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, UninstallEntryKeyW, L"DisplayVersion", RRF_RT_REG_SZ, nullptr, version, &size) !=
      ERROR_SUCCESS)
    return {};
  return version;
}

bool InstalledScope(TInstallScope& scope) {
  // Set before any read, so scope stays isUser when the value is missing, is not REG_SZ, is too
  // long for the buffer, or holds any text but "machine" in any letter case.
  scope = isUser;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallEntryKeyW, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  wchar_t text[16] = {};
  DWORD size = sizeof text - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, ScopeValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
      type == REG_SZ && lstrcmpiW(text, L"machine") == 0)
    scope = isAllUsers;
  RegCloseKey(key);
  return true;
}
