/*
 * Rewrites the pending-rename registry value without the program folder's deletions, journaling
 * the old value before it is changed.
 */
#include "PendingRemovals.h"

#include <windows.h>

#include "AnsiText.h"
#include "InstallJournal.h"
#include "ProductNames.h"
#include "SetupLog.h"

bool ForgetPendingRemovals(const std::string& programFolder, TInstallJournal& journal) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKeyW, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return true;  // nothing pending
  DWORD type = 0, size = 0;
  std::wstring value;
  // The first query asks only for the size; a missing value, another type or an empty one leaves
  // value empty, which parses to no operations.
  if (RegQueryValueExW(key, PendingRenamesValueW, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ && size > 0) {
    // size is in bytes and is halved here to count wide characters; the value's own NULs are kept
    // for the parser to split on.
    value.assign(size / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key, PendingRenamesValueW, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &size) !=
        ERROR_SUCCESS)
      value.clear();
  }
  const TPendingOperations operations = ParsePendingOperations(value);
  const TPendingOperations kept = WithoutRemovalsIn(operations, AnsiToWide(programFolder));
  bool written = true;
  // When no deletion matched, nothing is journaled or written, and the result stays true.
  if (kept.size() != operations.size()) {
    LogLine("Deletions at the next start forgotten: " + std::to_string(operations.size() - kept.size()) +
            " in " + programFolder);
    const std::wstring text = FormatPendingOperations(kept);
    // The journal records first, and the value is left untouched if that fails; with every
    // operation gone the value is deleted rather than set to a lone NUL.
    written = journal.WillChangeValue(SessionManagerKeyW, PendingRenamesValueW) &&
              (kept.empty() ? RegDeleteValueW(key, PendingRenamesValueW)
                            : RegSetValueExW(key, PendingRenamesValueW, 0, REG_MULTI_SZ,
                                             reinterpret_cast<const BYTE*>(text.data()),
                                             static_cast<DWORD>(text.size() * sizeof(wchar_t)))) == ERROR_SUCCESS;
  }
  // Reached on every path once the key is open.
  RegCloseKey(key);
  return written;
}
