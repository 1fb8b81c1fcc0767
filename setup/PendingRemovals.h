#pragma once
// Files Windows is to delete at its next start (PendingFileRenameOperations): an uninstaller
// leaves its own file and the program folder so. An installation into that folder before the
// restart forgets those deletions first, or the restart would take the new uninstaller.
#include <string>
#include <utility>
#include <vector>

// (source, destination) pairs as the value holds them; an empty destination deletes.
using TPendingOperations = std::vector<std::pair<std::wstring, std::wstring>>;

TPendingOperations ParsePendingOperations(const std::wstring& multiString);
std::wstring FormatPendingOperations(const TPendingOperations& operations);
// The operations without the deletions of `folder` and of anything inside it (sources are
// "\??\C:\..."; compared without regard to case). Renames stay.
TPendingOperations WithoutRemovalsIn(const TPendingOperations& operations, const std::wstring& folder);

#ifdef _WIN32
class TInstallJournal;
// Forgets the deletions of the program folder and its files, under the journal (the value as it
// was comes back if the installation fails); false when the journal or the value cannot be written.
bool ForgetPendingRemovals(const std::string& programFolder, TInstallJournal& journal);
#endif
