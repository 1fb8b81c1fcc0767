#include "SetupLog.h"

#include "AnsiText.h"

#include <windows.h>

namespace {

HANDLE LogFile = INVALID_HANDLE_VALUE;
CRITICAL_SECTION LogLock;
bool LockReady = false;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(size > 0 ? size : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
  return result;
}

void WriteUtf8Line(const std::string& text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string line = LogLineText({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                        now.wMilliseconds}, text);
  EnterCriticalSection(&LogLock);
  if (LogFile != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(LogFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);  // a failure is ignored
  }
  LeaveCriticalSection(&LogLock);
}

}  // namespace

bool OpenSetupLog(const std::wstring& path) {
  if (!LockReady) {
    InitializeCriticalSection(&LogLock);
    LockReady = true;
  }
  LogFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  return LogFile != INVALID_HANDLE_VALUE;
}

void CloseSetupLog() {
  if (LogFile == INVALID_HANDLE_VALUE) return;
  EnterCriticalSection(&LogLock);
  CloseHandle(LogFile);
  LogFile = INVALID_HANDLE_VALUE;
  LeaveCriticalSection(&LogLock);
}

std::wstring DefaultSetupLogPath() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string name = DefaultLogFileName({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                               now.wMilliseconds});
  std::wstring path(folder, length);
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + AnsiToWide(name);
}


void LogLine(const std::string& text) {
  if (LogFile != INVALID_HANDLE_VALUE) WriteUtf8Line(Utf8(AnsiToWide(text)));
}

void LogLine(const std::wstring& text) {
  if (LogFile != INVALID_HANDLE_VALUE) WriteUtf8Line(Utf8(text));
}
