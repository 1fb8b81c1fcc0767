/*
 * Splits the pending-operation multi-string into pairs, drops the deletions inside one folder, and
 * joins the rest back into a multi-string.
 */
#include "PendingRemovals.h"

namespace {

std::wstring Key(std::wstring path) {
  const std::wstring prefix = L"\\??\\";
  if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

bool InOrIs(const std::wstring& path, const std::wstring& folder) {
  const std::wstring p = Key(path), f = Key(folder);
  if (f.empty() || p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
  // A match needs a separator after the prefix, so C:\PROG holds C:\PROG\A but not C:\PROGRAM; a
  // folder still ending in a backslash (a root) holds anything under it.
  return p.size() == f.size() || p[f.size()] == L'\\' || f.back() == L'\\';
}

}  // namespace

TPendingOperations ParsePendingOperations(const std::wstring& multiString) {
  std::vector<std::wstring> strings;
  std::wstring current;
  for (wchar_t c : multiString) {
    if (c == L'\0') {
      strings.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // A last string with no closing NUL still counts.
  if (!current.empty()) strings.push_back(current);
  // Pairs to the end; the value's closing empty string is no pair.
  TPendingOperations operations;
  // An odd trailing string is dropped, and so is a pair whose source is empty.
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2)
    if (!strings[i].empty()) operations.emplace_back(strings[i], strings[i + 1]);
  return operations;
}

std::wstring FormatPendingOperations(const TPendingOperations& operations) {
  std::wstring text;
  for (const auto& operation : operations) {
    text += operation.first;
    text += L'\0';
    text += operation.second;
    text += L'\0';
  }
  // This extra NUL closes the multi-string, so an empty list gives one NUL alone.
  text += L'\0';
  return text;
}

TPendingOperations WithoutRemovalsIn(const TPendingOperations& operations, const std::wstring& folder) {
  TPendingOperations kept;
  for (const auto& operation : operations)
    if (!(operation.second.empty() && InOrIs(operation.first, folder))) kept.push_back(operation);
  return kept;
}
