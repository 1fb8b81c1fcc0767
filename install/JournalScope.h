#pragma once
// What a journal may name. A journal left behind is read by elevated programs (the next setup,
// the uninstaller) and may be damaged (a bad disk, a crash): a line is taken only when all it
// names is the product's own (files of the product's names in the recorded program folder,
// links of the product's names, the product's own folders and registry keys); anything else
// makes the whole journal untrusted, and nothing of it is undone.
#include <string>

struct TKeyPlace;

struct TJournalScope {
  std::wstring programFolder;  // the installation's, a full path (WidePath.h)

  // A file of the product's names (one of the twelve, the record of the installation) right
  // inside the program folder.
  bool IsProgramFile(const std::wstring& path) const;
  // A link of one of the product's link names, at a full path.
  bool IsLinkFile(const std::wstring& path) const;
  // The program folder, or a program group of the product's name at a full path.
  bool IsProductFolder(const std::wstring& path) const;
  // The COM class, its ProgID, the Programs and Features entry and the machine defaults under
  // HKEY_LOCAL_MACHINE; the recorder's settings of a user.
  bool IsProductKey(const TKeyPlace& place, const std::wstring& path) const;
};

// Whether the name is one of the product's files in its program folder.
bool IsProductFileName(const std::wstring& name);
