#pragma once
// Paths as UTF-16 text, compared as Windows compares them: without regard to case, "/" as
// "\", trailing separators ignored ("C:\" stays a root), "\\?\" dropped. Plain C++: the setup,
// the uninstaller and the journal's rules share it.
#include <string>

// The form in which paths are compared: "\\?\" dropped, "\" for "/", trailing separators
// dropped but for a root's, letters in upper case.
std::wstring ComparablePath(const std::wstring& path);
// The same path.
bool SamePath(const std::wstring& a, const std::wstring& b);
// Whether `path` lies inside `folder` (at any depth); the folder itself is not inside.
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder);
// "X:\..." or "\\server\share...": a path that means the same from any current folder.
bool IsAbsolutePath(const std::wstring& path);
// An absolute path as the system makes paths full: a drive's path or a share's, "\" only, no
// empty, "." or ".." component, no component that ends in a dot or a blank (the system would
// drop them), no trailing separator but a drive root's. What a folder is judged by.
bool IsFullPath(const std::wstring& path);
// The folder part ("C:\a" for "C:\a\b"); empty when there is none.
std::wstring ParentFolder(const std::wstring& path);
// The last component ("b" for "C:\a\b").
std::wstring LastComponent(const std::wstring& path);
// Joins a name to a folder with a single backslash.
std::wstring JoinWidePath(const std::wstring& folder, const std::wstring& name);
// A plain file name: no separator, drive, wildcard or control character, not "." or "..".
bool IsPlainFileName(const std::wstring& name);
