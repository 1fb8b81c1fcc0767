#pragma once
// Path text of the payload programs, plain C++ for their logic and its native tests.
#include <string>

namespace payload {

// Joins a name to a folder with a single backslash.
inline std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty() || folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

}  // namespace payload
