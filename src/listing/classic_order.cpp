#include "listing/classic_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "report/report_line.h"
#include "report/system_key.h"

namespace quorvane {
namespace {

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

// The sort's order of two lines is the plain byte order of each line followed by its CR,
// a line that is the start of another first: classic_compare() is that order. So the lines
// are sorted eight bytes at a time (a multikey sort): each line's window of eight bytes from
// a depth, as a word whose unsigned order is the bytes' order (zeros past the line's CR),
// and how many bytes of the line and its CR are left from the depth (9: more than the
// window), which puts a line that ends within the window before one of the same bytes that
// goes on. The lines are sorted by their windows at depth 0; each run of lines of one window
// that all go on is sorted again by their windows eight bytes further, and so on. A run is
// sorted by radix on those bytes, a short one by comparing two integers: never by going back
// to the lines' bytes through a call for each comparison (bench/README.md, "The classic order
// eight bytes at a time").
constexpr std::size_t kWindow = 8;
constexpr std::uint64_t kGoesOn = kWindow + 1;

struct Window {
  std::uint64_t word = 0;
  std::uint64_t left = 0;  // up to kGoesOn
};

std::uint64_t big_endian_word(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The window of `line` (followed by its CR) at `depth`.
Window window_of(std::string_view line, std::size_t depth) {
  if (depth + kWindow <= line.size()) {
    return {.word = big_endian_word(reinterpret_cast<const unsigned char*>(line.data()) + depth),
            .left = kGoesOn};
  }
  const std::size_t total = line.size() + 1;
  if (depth >= total) return {};
  unsigned char bytes[kWindow] = {};
  const std::size_t in_line = line.size() - depth;  // fewer than kWindow
  std::memcpy(bytes, line.data() + depth, in_line);
  bytes[in_line] = '\r';
  return {.word = big_endian_word(bytes), .left = total - depth};
}

// A line as pieces that follow one another: the whole line in the first for most lines; for a
// long FidoNet key the text before it, the key and the text after it.
struct PiecedLine {
  std::string_view pieces[3];
};

// The window of the line that `line`'s pieces make (followed by its CR) at `depth`.
Window window_of(const PiecedLine& line, std::size_t depth) {
  if (line.pieces[1].empty() && line.pieces[2].empty()) return window_of(line.pieces[0], depth);
  if (depth + kWindow <= line.pieces[0].size()) return window_of(line.pieces[0], depth);
  unsigned char bytes[kWindow] = {};
  std::size_t taken = 0, skip = depth, size = 0;  // size: of the pieces passed
  for (std::string_view piece : line.pieces) {
    size += piece.size();
    if (skip >= piece.size()) {
      skip -= piece.size();
      continue;
    }
    const std::size_t n = std::min(kWindow - taken, piece.size() - skip);
    std::memcpy(bytes + taken, piece.data() + skip, n);
    taken += n;
    skip = 0;
    if (taken == kWindow) break;
  }
  // A full window of the pieces leaves at least the CR after it.
  if (taken == kWindow) return {.word = big_endian_word(bytes), .left = kGoesOn};
  const std::size_t total = size + 1;
  if (depth >= total) return {};
  bytes[taken] = '\r';  // the window holds the rest of the line and its CR
  return {.word = big_endian_word(bytes), .left = total - depth};
}

// A line in the sort: its window at the depth its run is sorted at, then what is left of it
// and its position, so that lines of one window and length keep the order they have.
struct SortEntry {
  std::uint64_t word;
  std::uint64_t left_and_index;  // left << kIndexBits | index

  friend bool operator<(const SortEntry& a, const SortEntry& b) {
    return a.word != b.word ? a.word < b.word : a.left_and_index < b.left_and_index;
  }
};
constexpr int kIndexBits = 56;  // positions of lines held in memory: far fewer than 2^56
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;

// Below this many lines a run is sorted by comparisons; from it on by radix (radix_sort()).
constexpr std::size_t kRadixFrom = 64;

// Sorts `entries`, which stand in the order of their positions, by their windows and what is
// left of them, a byte at a time from the last (a stable radix sort, so that the positions
// keep their order): a byte that all share is neither counted nor passed, and no pass branches
// on the bytes, as a comparison sort does on each comparison.
void radix_sort(std::span<SortEntry> entries, std::vector<SortEntry>& scratch) {
  constexpr int kDigits = 1 + 8;  // what is left, then the word's eight bytes from its last
  auto digit = [](const SortEntry& e, int d) -> std::size_t {
    return d == 0 ? e.left_and_index >> kIndexBits : (e.word >> (8 * (d - 1))) & 0xff;
  };
  // The bytes in which any entry differs from the first: only they are counted and passed.
  std::uint64_t word_differs = 0, left_differs = 0;
  for (const SortEntry& e : entries) {
    word_differs |= e.word ^ entries[0].word;
    left_differs |= (e.left_and_index ^ entries[0].left_and_index) >> kIndexBits;
  }
  int digits[kDigits], varying = 0;
  if (left_differs != 0) digits[varying++] = 0;
  for (int d = 1; d < kDigits; ++d) {
    if ((word_differs >> (8 * (d - 1))) & 0xff) digits[varying++] = d;
  }
  std::uint32_t counts[kDigits][256];
  for (int v = 0; v < varying; ++v) std::fill(std::begin(counts[v]), std::end(counts[v]), 0);
  for (const SortEntry& e : entries) {
    for (int v = 0; v < varying; ++v) ++counts[v][digit(e, digits[v])];
  }
  scratch.resize(entries.size());
  SortEntry* from = entries.data();
  SortEntry* to = scratch.data();
  for (int v = 0; v < varying; ++v) {
    const int d = digits[v];
    std::size_t at[256], sum = 0;
    for (std::size_t b = 0; b < 256; ++b) {
      at[b] = sum;
      sum += counts[v][b];
    }
    for (const SortEntry* e = from; e != from + entries.size(); ++e) to[at[digit(*e, d)]++] = *e;
    std::swap(from, to);
  }
  if (from != entries.data()) std::copy(from, from + entries.size(), entries.data());
}

// The positions of `count` lines in the sort's order; `window(i, depth)` gives line i's window.
template <typename WindowOf>
std::vector<std::size_t> multikey_order(std::size_t count, const WindowOf& window) {
  std::vector<SortEntry> entries(count);
  struct Run {
    std::size_t begin, end, depth;
  };
  std::vector<Run> runs;
  std::vector<SortEntry> scratch;
  for (std::size_t i = 0; i < count; ++i) {
    const Window w = window(i, 0);
    entries[i] = {.word = w.word, .left_and_index = w.left << kIndexBits | i};
  }
  if (count > 1) runs.push_back({.begin = 0, .end = count, .depth = 0});
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(run.begin);
    const auto last = entries.begin() + static_cast<std::ptrdiff_t>(run.end);
    if (run.depth != 0) {
      for (auto it = first; it != last; ++it) {
        const std::size_t index = it->left_and_index & kIndexMask;
        const Window w = window(index, run.depth);
        *it = {.word = w.word, .left_and_index = w.left << kIndexBits | index};
      }
    }
    // A run's lines come in the order of their positions: often one window for them all.
    if (run.end - run.begin >= kRadixFrom) {
      radix_sort({&*first, run.end - run.begin}, scratch);
    } else if (!std::is_sorted(first, last)) {
      std::sort(first, last);
    }
    for (std::size_t begin = run.begin; begin < run.end;) {
      std::size_t end = begin + 1;
      const SortEntry& head = entries[begin];
      while (end < run.end && entries[end].word == head.word &&
             (entries[end].left_and_index >> kIndexBits) == (head.left_and_index >> kIndexBits)) {
        ++end;
      }
      // Lines of one window that end within it are equal: their positions decide.
      if (end - begin > 1 && (head.left_and_index >> kIndexBits) == kGoesOn)
        runs.push_back({.begin = begin, .end = end, .depth = run.depth + kWindow});
      begin = end;
    }
  }
  std::vector<std::size_t> order;
  order.reserve(count);
  for (const SortEntry& entry : entries) order.push_back(entry.left_and_index & kIndexMask);
  return order;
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

std::vector<std::size_t> classic_order(const ReportLines& lines) {
  return multikey_order(
      lines.size(), [&](std::size_t i, std::size_t depth) { return window_of(lines[i], depth); });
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
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const std::string_view text = around[i];
    if (key_at[i] == std::string::npos) {
      lines[i] = {.pieces = {text, {}, {}}};
    } else {
      lines[i] = {.pieces = {text.substr(0, key_at[i]), systems[i].key, text.substr(key_at[i])}};
    }
  }
  return multikey_order(
      lines.size(), [&](std::size_t i, std::size_t depth) { return window_of(lines[i], depth); });
}

}  // namespace

std::vector<std::size_t> classic_order(const std::vector<TalliedSystem>& systems) {
  const bool long_keys = std::any_of(systems.begin(), systems.end(),
                                     [](const TalliedSystem& s) { return long_fido_key(s.key); });
  if (long_keys) return classic_order_pieced(systems);
  return classic_order(classic_lines(systems));
}

}  // namespace quorvane
