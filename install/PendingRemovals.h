#pragma once
// Files Windows is to delete at its next start (PendingFileRenameOperations): an uninstaller
// leaves its own file and the program folder so. An installation into that folder before the
// restart forgets those deletions first, or the restart would take the new uninstaller.
#include <functional>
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
// Those deletions alone.
TPendingOperations RemovalsIn(const TPendingOperations& operations, const std::wstring& folder);
// The operations without those that are in `forgotten`.
TPendingOperations WithoutOperations(const TPendingOperations& operations, const TPendingOperations& forgotten);

// The deletions a rollback queues again, merged into the operations as they are now: the
// operations others queued meanwhile stay, a deletion queued already is not queued twice, and
// one whose file is gone (carried out by a restart) is not queued again. `stillThere` tells
// whether the file or folder of a source ("\??\C:\...") exists.
TPendingOperations WithRemovalsBack(const TPendingOperations& operations, const TPendingOperations& forgotten,
                                    const std::function<bool(const std::wstring& path)>& stillThere);

// A source as the file functions take it: "\??\C:\x" is "C:\x".
std::wstring PathOfPendingSource(const std::wstring& source);
