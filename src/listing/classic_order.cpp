#include "listing/classic_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "report/report_line.h"

namespace quorvane {
namespace {

// A line's first 24 bytes as three words whose unsigned order is the bytes' order, so that
// most comparisons of two lines (which differ in their network, node or count field, all
// within the first 33 bytes) compare words, not bytes one by one through a call.
constexpr std::size_t kHeadWords = 3;
constexpr std::size_t kHeadBytes = kHeadWords * 8;

std::uint64_t big_endian_word(const char* bytes) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = word << 8 | static_cast<unsigned char>(bytes[i]);
  return word;
}

struct SortEntry {
  std::uint64_t head[kHeadWords] = {};
  std::size_t index = 0;
  bool long_line = false;  // at least kHeadBytes bytes: the head holds them
};

SortEntry sort_entry(std::string_view line, std::size_t index) {
  SortEntry entry{.head = {}, .index = index, .long_line = line.size() >= kHeadBytes};
  if (entry.long_line) {
    for (std::size_t w = 0; w < kHeadWords; ++w)
      entry.head[w] = big_endian_word(line.data() + 8 * w);
  }
  return entry;
}

// Below 0 when `a` comes first, 0 for equal lines, above 0 when `b` comes first.
int classic_compare(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    if (int order = std::memcmp(a.data(), b.data(), common); order != 0) return order;
  }
  // One line is the start of the other: the shorter one's CR meets the longer one's next
  // byte; a CR there too leaves the shorter line first, as it ends sooner.
  if (a.size() < b.size()) return static_cast<unsigned char>(b[common]) >= '\r' ? -1 : 1;
  if (b.size() < a.size()) return static_cast<unsigned char>(a[common]) >= '\r' ? 1 : -1;
  return 0;
}

}  // namespace

bool classic_line_before(std::string_view a, std::string_view b) {
  return classic_compare(a, b) < 0;
}

void ReportLines::add(std::string_view key, std::uint64_t posts) {
  append_wide_report_line(bytes_, key, posts);
  ends_.push_back(bytes_.size());
}

ReportLines classic_lines(const std::vector<TalliedSystem>& systems) {
  ReportLines lines(systems.size());
  for (const TalliedSystem& system : systems) lines.add(system.key, system.posts);
  return lines;
}

// Two lines whose heads are equal are equal in their first 24 bytes: the rest decides. Equal
// lines keep their order by their positions.
std::vector<std::size_t> classic_order(const ReportLines& lines) {
  std::vector<SortEntry> entries;
  entries.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) entries.push_back(sort_entry(lines[i], i));
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    std::size_t skip = 0;
    if (a.long_line && b.long_line) {
      for (std::size_t w = 0; w < kHeadWords; ++w) {
        if (a.head[w] != b.head[w]) return a.head[w] < b.head[w];
      }
      skip = kHeadBytes;
    }
    int order = classic_compare(lines[a.index].substr(skip), lines[b.index].substr(skip));
    return order != 0 ? order < 0 : a.index < b.index;
  });
  std::vector<std::size_t> order;
  order.reserve(entries.size());
  for (const SortEntry& entry : entries) order.push_back(entry.index);
  return order;
}

std::vector<std::size_t> classic_order(const std::vector<TalliedSystem>& systems) {
  return classic_order(classic_lines(systems));
}

}  // namespace quorvane
