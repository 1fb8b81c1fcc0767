/*
 * Parses each dotted version text into its numbers and compares them from the left, the shorter
 * list padded with zeros.
 */
#include "Versions.h"

#include <vector>

namespace {

// The numbers of a version; false when the text is no version.
bool Numbers(const std::wstring& text, std::vector<unsigned long>& numbers) {
  numbers.assign(1, 0);
  bool digit = false;
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9') {
      // Checked before the multiply: at most 100000000 × 10 + 9 = 1000000009, which fits a 32-bit
      // unsigned long.
      if (numbers.back() > 100000000ul) return false;
      numbers.back() = numbers.back() * 10 + static_cast<unsigned long>(c - L'0');
      digit = true;
    } else if (c == L'.' && digit) {
      numbers.push_back(0);
      digit = false;
    } else {
      return false;
    }
  }
  // A dot counts only after a digit, and the text must end on one, so ".5", "1..2" and "4." are no
  // versions.
  return digit;
}

}  // namespace

bool IsLaterVersion(const std::wstring& installed, const std::wstring& ours) {
  std::vector<unsigned long> a, b;
  if (!Numbers(installed, a) || !Numbers(ours, b)) return false;
  const std::size_t count = a.size() > b.size() ? a.size() : b.size();
  a.resize(count, 0);
  b.resize(count, 0);
  for (std::size_t i = 0; i < count; ++i)
    if (a[i] != b[i]) return a[i] > b[i];
  return false;
}
