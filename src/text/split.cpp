#include "text/split.h"

#include <algorithm>

namespace quorvane {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// Offset of the leftmost occurrence of `d` in `s`, letters folded; an empty `s` holds nothing,
// not even the empty delimiter.
std::size_t find_folded(std::string_view s, std::string_view d) {
  if (s.empty()) return kNotFound;
  if (d.empty()) return 0;
  auto same = [](char a, char b) { return fold_letter(a) == fold_letter(b); };
  auto it = std::search(s.begin(), s.end(), d.begin(), d.end(), same);
  return it == s.end() ? kNotFound : static_cast<std::size_t>(it - s.begin());
}

}  // namespace

std::string_view before_first(std::string_view s, std::string_view d) {
  std::size_t k = find_folded(s, d);
  return k == kNotFound ? s : s.substr(0, k);
}

std::string_view after_first(std::string_view s, std::string_view d) {
  std::size_t k = find_folded(s, d);
  return k == kNotFound ? s : s.substr(k + d.size());
}

bool equal_folded(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) { return fold_letter(x) == fold_letter(y); };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

}  // namespace quorvane
