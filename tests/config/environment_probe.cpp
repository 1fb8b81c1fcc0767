// Writes the environment it was started with, a variable a line, to C:\environment.txt (whole
// when it is there: written under another name first).
#include <windows.h>

int main() {
  HANDLE file = CreateFileW(L"C:\\environment.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry; entry += lstrlenW(entry) + 1) {
    char line[4096];
    const int length = WideCharToMultiByte(CP_UTF8, 0, entry, -1, line, sizeof line - 2, nullptr, nullptr);
    if (length <= 0) continue;
    line[length - 1] = '\n';
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
  }
  FreeEnvironmentStringsW(block);
  CloseHandle(file);
  return MoveFileW(L"C:\\environment.tmp", L"C:\\environment.txt") ? 0 : 1;
}
