#pragma once
// The product's entry in Windows' list of installed programs (Programs and Features).
#include <string>

// Writes (or updates) the entry for an installation in `programFolder`; false when the key
// cannot be written. Each value goes to the log.
bool WriteUninstallEntry(const std::string& programFolder);

// The DisplayVersion of the product's entry; empty when there is no entry.
std::wstring InstalledDisplayVersion();
