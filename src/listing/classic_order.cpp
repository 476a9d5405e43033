#include "listing/classic_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "report/report_line.h"

namespace quorvane {

bool classic_line_before(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    if (int order = std::memcmp(a.data(), b.data(), common); order != 0) return order < 0;
  }
  // One line is the start of the other: the shorter one's CR meets the longer one's next
  // byte; a CR there too leaves the shorter line first, as it ends sooner.
  if (a.size() < b.size()) return static_cast<unsigned char>(b[common]) >= '\r';
  if (b.size() < a.size()) return static_cast<unsigned char>(a[common]) < '\r';
  return false;
}

std::vector<std::string> classic_lines(const std::vector<TalliedSystem>& systems) {
  std::vector<std::string> lines(systems.size());
  for (std::size_t i = 0; i < systems.size(); ++i) {
    append_wide_report_line(lines[i], systems[i].key, systems[i].posts);
  }
  return lines;
}

std::vector<std::size_t> classic_order(const std::vector<std::string>& lines) {
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return classic_line_before(lines[a], lines[b]);
  });
  return order;
}

std::vector<std::size_t> classic_order(const std::vector<TalliedSystem>& systems) {
  return classic_order(classic_lines(systems));
}

}  // namespace quorvane
