#include "listing/classic_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "report/report_line.h"
#include "report/system_key.h"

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

namespace {

// A FidoNet key longer than this is not copied into the lines sorted: its line is sorted as
// the text before the key, the key in its own string and the text after it, so that the
// lines of an area of long keys do not hold the keys' bytes a second time (bench/README.md,
// "Keys given up as their rows are made").
constexpr std::size_t kKeyCopiedUpTo = 64;

bool long_fido_key(std::string_view key) {
  return key.size() > kKeyCopiedUpTo && is_fido_address(key);
}

// A line as pieces that follow one another: the whole line in the first for most lines; for a
// long FidoNet key the text before it, the key and the text after it.
struct PiecedLine {
  std::string_view pieces[3];
};

// Below 0 when `a` comes first, 0 for equal lines, above 0 when `b` comes first, as
// classic_compare() compares the lines the pieces make.
int pieced_compare(const PiecedLine& a, const PiecedLine& b) {
  std::size_t ap = 0, bp = 0;  // the pieces compared, and how far into them
  std::string_view ar = a.pieces[0], br = b.pieces[0];
  for (;;) {
    while (ar.empty() && ap < 2) ar = a.pieces[++ap];
    while (br.empty() && bp < 2) br = b.pieces[++bp];
    if (ar.empty() || br.empty()) break;
    const std::size_t n = std::min(ar.size(), br.size());
    if (int order = std::memcmp(ar.data(), br.data(), n); order != 0) return order;
    ar.remove_prefix(n);
    br.remove_prefix(n);
  }
  // One line is the start of the other: the rule of the CR, as classic_compare() has it.
  if (!br.empty()) return static_cast<unsigned char>(br[0]) >= '\r' ? -1 : 1;
  if (!ar.empty()) return static_cast<unsigned char>(ar[0]) >= '\r' ? 1 : -1;
  return 0;
}

// The classic order of systems of which some have long FidoNet keys.
std::vector<std::size_t> classic_order_pieced(const std::vector<TalliedSystem>& systems) {
  // A FidoNet key of the copied length, whose line shows where the key stands in it.
  static constexpr std::string_view kStandIn = "1:2/34567890";
  static_assert(kStandIn.size() <= kKeyCopiedUpTo);
  std::vector<std::string> around(systems.size());  // each line, or the text around its key
  std::vector<std::size_t> key_at(systems.size(), std::string::npos);
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const TalliedSystem& system = systems[i];
    if (!long_fido_key(system.key)) {
      append_wide_report_line(around[i], system.key, system.posts);
      continue;
    }
    append_wide_report_line(around[i], kStandIn, system.posts);
    key_at[i] = around[i].find(kStandIn);
    around[i].erase(key_at[i], kStandIn.size());
  }
  std::vector<PiecedLine> lines(systems.size());
  std::vector<SortEntry> entries;
  entries.reserve(systems.size());
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const std::string_view text = around[i];
    if (key_at[i] == std::string::npos) {
      lines[i] = {.pieces = {text, {}, {}}};
      entries.push_back(sort_entry(text, i));
      continue;
    }
    lines[i] = {.pieces = {text.substr(0, key_at[i]), systems[i].key, text.substr(key_at[i])}};
    std::string head(lines[i].pieces[0]);
    head.append(systems[i].key, 0, kHeadBytes);
    entries.push_back(sort_entry(head, i));
  }
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    if (a.long_line && b.long_line) {
      for (std::size_t w = 0; w < kHeadWords; ++w) {
        if (a.head[w] != b.head[w]) return a.head[w] < b.head[w];
      }
    }
    int order = pieced_compare(lines[a.index], lines[b.index]);
    return order != 0 ? order < 0 : a.index < b.index;
  });
  std::vector<std::size_t> order;
  order.reserve(entries.size());
  for (const SortEntry& entry : entries) order.push_back(entry.index);
  return order;
}

}  // namespace

std::vector<std::size_t> classic_order(const std::vector<TalliedSystem>& systems) {
  const bool long_keys = std::any_of(systems.begin(), systems.end(),
                                     [](const TalliedSystem& s) { return long_fido_key(s.key); });
  if (long_keys) return classic_order_pieced(systems);
  return classic_order(classic_lines(systems));
}

}  // namespace quorvane
