#pragma once
// The kinds of change an installation makes, each a step in a file of its own (InstallStep.h),
// and the journal's rules for rebuilding them from their lines (JournalScope.h). A step built
// for a run is given what makes its change; a step rebuilt from a line can only be undone or
// committed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "InstallStep.h"
#include "JournalScope.h"

// Writes the new file at the path; false when it is not written whole.
using TFileWriter = std::function<bool(const std::wstring& path)>;
// Makes a change of registry keys; false when it is not (wholly) made.
using TKeyChange = std::function<bool()>;

// A file of the program folder: the one there moved aside, the new one written (FileStep.cpp).
std::unique_ptr<TInstallStep> MakeFileStep(const std::wstring& path, TFileWriter write);
std::unique_ptr<TInstallStep> FileStepOfLine(const TJournalLine& line, const TJournalScope& scope);

// A shell link in a folder of the user's (or, for all users, the machine's): the one there
// moved aside, the new one saved (LinkStep.cpp).
std::unique_ptr<TInstallStep> MakeLinkStep(const std::wstring& path, TStepRights rights, TFileWriter save);
std::unique_ptr<TInstallStep> LinkStepOfLine(const TJournalLine& line, const TJournalScope& scope);

// A folder made where there was none: the program folder (made on the folder page for this
// installation: `madeBefore`) or the program group (FolderStep.cpp). A folder that may be missing
// (`mayBeLeftOut`: the program group, whose links are then left out) fails no installation: its
// step logs it and is done.
std::unique_ptr<TInstallStep> MakeFolderStep(const std::wstring& path, TStepRights rights, bool madeBefore,
                                             bool mayBeLeftOut = false);
std::unique_ptr<TInstallStep> FolderStepOfLine(const TJournalLine& line, const TJournalScope& scope);

// Registry keys about to change, as they were (KeyStep.cpp). With `unreadableStays`, a key that
// cannot be read (its owner denies it) is no failure: the change cannot write it either, and a
// rollback leaves it as it is (the user's settings, whose writes never fail the installation).
std::unique_ptr<TInstallStep> MakeKeyStep(const TKeyPlace& place, const std::vector<std::wstring>& paths,
                                          TKeyChange change, bool unreadableStays = false);
std::unique_ptr<TInstallStep> KeyStepOfLine(const TJournalLine& line, const TJournalScope& scope);

// The deletions an uninstaller queued for the next start of Windows in the program folder,
// forgotten (PendingRemovalsStep.cpp).
std::unique_ptr<TInstallStep> MakePendingRemovalsStep(const std::wstring& programFolder);
std::unique_ptr<TInstallStep> PendingRemovalsStepOfLine(const TJournalLine& line, const TJournalScope& scope);

// The journal that earlier versions of the setup kept (lines "A", "F", "D", "K", "V", each
// snapshot given as its bytes) as steps (LegacySteps.cpp).
std::unique_ptr<TInstallStep> LegacyStepOfLine(const TJournalLine& line, const TJournalScope& scope);
