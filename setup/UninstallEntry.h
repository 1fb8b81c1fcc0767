#pragma once
// The product's entry in Windows' list of installed programs (Programs and Features).
#include <string>

#include "InstallRecord.h"

// Writes (or updates) the entry for an installation in `programFolder`, with its scope
// ("InstallScope": "user" or "machine", as winget names them); false when the key cannot be
// written. Each value goes to the log.
bool WriteUninstallEntry(const std::string& programFolder, TInstallScope scope);

// The DisplayVersion of the product's entry; empty when there is no entry.
std::wstring InstalledDisplayVersion();
// The scope of the installation the entry names; false when there is no entry. An entry of an
// earlier version, without a scope, is an installation for the user.
bool InstalledScope(TInstallScope& scope);
