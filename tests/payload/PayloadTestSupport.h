#pragma once
// Helpers of the payload tests: where the built payload is, running programs, and the
// registry and file checks the tests share.
#include <windows.h>

#include <string>
#include <vector>

// Full Windows path of a built payload file, for example PayloadPath(L"accpal.dll").
std::wstring PayloadPath(const std::wstring& fileName);

// A new empty folder under the temporary folder.
std::wstring MakeTempFolder(const std::wstring& prefix);
// Copies the named payload files into the folder; false when one copy fails.
bool CopyPayloadFiles(const std::vector<std::wstring>& fileNames, const std::wstring& folder);

// Starts a program with arguments; returns the process handle (null on failure).
HANDLE StartProgram(const std::wstring& path, const std::wstring& arguments);
// Waits for a process to end and returns its exit code; -1 when it does not end within
// the limit (it is then terminated). Closes the handle.
long WaitForExit(HANDLE process, DWORD limitMilliseconds = 30000);
// Runs a program to its end and returns its exit code (-1 when it could not start or hung).
long RunProgram(const std::wstring& path, const std::wstring& arguments);

bool FileExists(const std::wstring& path);
bool KeyExists(HKEY root, const std::wstring& path);
// The string value, or the text "<missing>" when the key or value is not there.
std::wstring ReadStringValue(HKEY root, const std::wstring& path, const wchar_t* valueName);
bool WriteStringValue(HKEY root, const std::wstring& path, const wchar_t* valueName, const std::wstring& data);
// Number of subkeys of a key; -1 when it cannot be opened.
long SubkeyCount(HKEY root, const std::wstring& path);

bool MutexExists(const wchar_t* name);
// Polls until the mutex exists (or no longer exists); false when that did not happen
// within the limit.
bool WaitForMutexState(const wchar_t* name, bool exists, DWORD limitMilliseconds = 20000);

// A string value of HKCU\...\Explorer\Shell Folders.
std::wstring ShellFolder(const wchar_t* valueName);

// Deletes a folder with everything in it; a missing folder is fine.
void RemoveTree(const std::wstring& folder);

// Polls until a top-level window of the class exists; null when none came within the limit.
HWND WaitForWindow(const wchar_t* className, DWORD limitMilliseconds = 20000);

// Polls until nothing exists at the path; false when it was still there at the limit.
bool WaitUntilGone(const std::wstring& path, DWORD limitMilliseconds = 20000);

// A visible message box (dialog class "#32770") of the process; null when none came within
// the limit.
HWND WaitForMessageBox(HANDLE process, DWORD limitMilliseconds = 20000);
// The text of a message box.
std::wstring MessageBoxText(HWND box);
// Presses a message box button by its ID (IDOK, IDYES, ...) without waiting for the answer.
bool PressMessageBoxButton(HWND box, int buttonId);
// The text of the one message box the process shows, which is then closed with OK.
std::wstring AnswerTheMessage(HANDLE process);
