#include "PendingRemovals.h"

#include <algorithm>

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
  // The separator test keeps "C:\PROG2" out of "C:\PROG". A folder that still ends in a backslash,
  // a root, already has its separator inside f. An empty folder matches nothing.
  return p.size() == f.size() || p[f.size()] == L'\\' || f.back() == L'\\';
}

}  // namespace

TPendingOperations ParsePendingOperations(const std::wstring& multiString) {
  std::vector<std::wstring> strings;
  std::wstring current;
  for (wchar_t c : multiString) {
    // Every NUL ends a string, so empty strings keep their place: "A\0\0B\0C\0\0" gives A, "", B,
    // C, "", and so the pairs (A, "") and (B, C).
    if (c == L'\0') {
      strings.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) strings.push_back(current);
  // Pairs to the end; the value's closing empty string is no pair.
  TPendingOperations operations;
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
  // This closes the list; no operations give a single NUL.
  text += L'\0';
  return text;
}

TPendingOperations WithoutRemovalsIn(const TPendingOperations& operations, const std::wstring& folder) {
  TPendingOperations kept;
  for (const auto& operation : operations)
    if (!(operation.second.empty() && InOrIs(operation.first, folder))) kept.push_back(operation);
  return kept;
}

TPendingOperations RemovalsIn(const TPendingOperations& operations, const std::wstring& folder) {
  TPendingOperations removals;
  for (const auto& operation : operations)
    if (operation.second.empty() && InOrIs(operation.first, folder)) removals.push_back(operation);
  return removals;
}

TPendingOperations WithoutOperations(const TPendingOperations& operations, const TPendingOperations& forgotten) {
  TPendingOperations kept;
  for (const auto& operation : operations)
    if (std::find(forgotten.begin(), forgotten.end(), operation) == forgotten.end()) kept.push_back(operation);
  return kept;
}

TPendingOperations WithRemovalsBack(const TPendingOperations& operations, const TPendingOperations& forgotten,
                                    const std::function<bool(const std::wstring& path)>& stillThere) {
  TPendingOperations merged = operations;
  for (const auto& removal : forgotten) {
    if (!removal.second.empty()) continue;
    const bool queued = std::any_of(merged.begin(), merged.end(), [&](const auto& operation) {
      return operation.second.empty() && Key(operation.first) == Key(removal.first);
    });
    if (!queued && stillThere(PathOfPendingSource(removal.first))) merged.push_back(removal);
  }
  return merged;
}

std::wstring PathOfPendingSource(const std::wstring& source) {
  const std::wstring prefix = L"\\??\\";
  return source.compare(0, prefix.size(), prefix) == 0 ? source.substr(prefix.size()) : source;
}
