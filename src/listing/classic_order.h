// The classic order of an area's systems: the byte order in which `LC_ALL=C sort` puts the
// classic report lines, each line as the sort sees it (ending in CR, which the line ends
// CR LF leave before the LF that ends it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scan/area_count.h"

namespace quorvane {

/// True when the line `a` comes before the line `b` in the sort's byte order: the bytes
/// compared unsigned, each line followed by its CR.
bool classic_line_before(std::string_view a, std::string_view b);

/// Report lines one after another in one text, without line ends.
class ReportLines {
 public:
  /// Room for `count` lines of the usual length.
  explicit ReportLines(std::size_t count = 0) {
    bytes_.reserve(count * 40);
    ends_.reserve(count);
  }
  void add(std::string_view key, std::uint64_t posts);
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

/// The report line of each of `systems`, as append_wide_report_line() lays it out.
ReportLines classic_lines(const std::vector<TalliedSystem>& systems);

/// The positions in `lines` in the sort's order; equal lines stay in the order they have.
std::vector<std::size_t> classic_order(const ReportLines& lines);

/// The positions in `systems` in the order of their report lines.
std::vector<std::size_t> classic_order(const std::vector<TalliedSystem>& systems);

}  // namespace quorvane
