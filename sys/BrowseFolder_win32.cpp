/*
 * Shows the shell's folder browser and turns the chosen item into its ANSI file-system path;
 * BrowseFolder passes that path on as UTF-16.
 */
#include "BrowseFolder.h"

#include "AnsiText.h"
#include "TUtils.h"

#include <shlobj.h>

bool ShellBrowseForFolder(HWND owner, const std::string& title, std::string& displayName,
                          std::string& path) {
  char name[MAX_PATH + 1] = "";
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = name;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
  if (!item) return false;
  char folder[MAX_PATH + 1] = "";
  // An item with no file-system path yields an empty path, which BrowseFolder returns just as it
  // does for a cancel.
  if (!SHGetPathFromIDListA(item, folder)) folder[0] = '\0';
  displayName = name;
  path = folder;
  CoTaskMemFree(item);
  return true;
}

std::wstring TUtils::BrowseFolder(HWND owner, const std::string& title) {
  std::string displayName, path;
  if (!ShellBrowseForFolder(owner, title, displayName, path)) return std::wstring();
  return AnsiToWide(path);
}
