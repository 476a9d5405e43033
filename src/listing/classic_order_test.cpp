#include "listing/classic_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/report_line.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/random_text.h"
#include "text/number_text.h"

namespace quorvane {
namespace {

using namespace std::string_literals;
using testing::RandomText;

// The system's `LC_ALL=C sort` of `lines`, each given with its CR LF as the classic run
// writes them for the sort.
std::string system_sort(const std::vector<std::string>& lines) {
  testing::TempDir dir;
  std::string unsorted;
  for (const std::string& line : lines) unsorted += line + "\r\n";
  testing::write_file(dir.file("lines"), unsorted);
  testing::RunResult sorted = testing::run_in(
      dir.path(), {.args = {"lines"}, .extra_env = {"LC_ALL=C"}, .program = "sort"});
  EXPECT_EQ(sorted.status, 0) << sorted.errors;
  return sorted.output;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(ClassicOrder, LinesCompareAsTheSortComparesThemWithTheirCarriageReturn) {
  struct Case {
    std::string a, b;
    bool before;
  };
  const Case cases[] = {
      {"abc", "abd", true},       {"abd", "abc", false},
      {"abc", "abc", false},      {"", "", false},
      {"abc", "abc d", true},     {"abc d", "abc", false},
      {"abc", "abc\x01"s, false}, {"abc\x01"s, "abc", true},  // below the CR: first
      {"abc", "abc\r", true},     {"abc\r", "abc", false},    // a CR too: the shorter first
      {"a\x80", "a\x7f", false},  {"a\x7f", "a\x80", true},   // bytes compare unsigned
      {"\0"s, "", true},          {"", "\0"s, false},
      {"a\0b"s, "a\0a"s, false},  {"VirtualNET", "WWIVlink", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classic_line_before(c.a, c.b), c.before) << "\"" << c.a << "\" \"" << c.b << "\"";
  }
}

// Short lines of a few bytes around the CR make many lines the start of others.
TEST(ClassicOrder, ShortLinesComeInTheSystemSortsOrder) {
  RandomText random(25);
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i)
    lines.push_back(random.text(random.below(5), "\x01\x0c\r\x0e a\x80"));
  std::vector<std::string> ordered = lines;
  std::stable_sort(ordered.begin(), ordered.end(), classic_line_before);
  EXPECT_EQ(joined(ordered), system_sort(lines));
}

// Random areas: network codes of every class, gateway keys of any bytes but the line ends
// (which no key holds), with ":" or without, and counts within and beyond the old limits.
std::vector<TalliedSystem> random_area(RandomText& random, std::size_t systems) {
  std::vector<TalliedSystem> area;
  static constexpr std::uint64_t kCounts[] = {1, 9, 10, 9999, 10000, 32767, 32768, 99999, 1000000};
  for (std::size_t i = 0; i < systems; ++i) {
    TalliedSystem system;
    system.posts = random.below(4) == 0 ? kCounts[random.below(9)] : 1 + random.below(200);
    system.via_gateway = random.below(2) == 0;
    if (!system.via_gateway) {
      system.key = number_text(static_cast<std::int16_t>(random.below(65536)));
    } else if (random.below(2) == 0) {
      system.key = random.text(random.below(6), "0123456789 -:./") +
                   random.text(random.below(12), "\x01\x7f\x80\xff\tab:");
    } else {
      std::string key(random.below(20), ' ');
      for (char& c : key) {
        do c = static_cast<char>(random.below(256));
        while (c == '\r' || c == '\n');
      }
      system.key = key;
    }
    area.push_back(system);
  }
  return area;
}

TEST(ClassicOrder, AreasComeInTheOrderTheSystemSortGivesTheirReportLines) {
  RandomText random(1992);
  for (std::size_t systems : {0, 1, 2, 50, 2000}) {
    SCOPED_TRACE(systems);
    std::vector<TalliedSystem> area = random_area(random, systems);
    std::vector<std::string> lines;
    for (const TalliedSystem& s : area) {
      lines.emplace_back();
      append_wide_report_line(lines.back(), s.key, s.posts);
    }
    std::vector<std::size_t> order = classic_order(area);
    ASSERT_EQ(order.size(), area.size());
    std::vector<std::string> ordered;
    for (std::size_t i : order) ordered.push_back(lines[i]);
    EXPECT_EQ(joined(ordered), system_sort(lines));
    std::vector<std::size_t> positions = order;
    std::sort(positions.begin(), positions.end());
    for (std::size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(positions[i], i);
  }
}

// FidoNet keys longer than the lines sorted copy, beside short ones: keys that share long
// starts and differ late, one the start of another (the CR decides), bytes below and above
// the CR after the shared start, and counts of every width.
TEST(ClassicOrder, LongFidoKeysComeInTheOrderTheSystemSortGivesTheirLines) {
  RandomText random(3011);
  const std::string start = "1:" + std::string(90, '7');
  std::vector<TalliedSystem> area;
  static constexpr std::uint64_t kCounts[] = {1, 10, 9999, 32767, 32768, 1000000};
  for (int i = 0; i < 400; ++i) {
    TalliedSystem system{.key = {}, .via_gateway = true, .posts = kCounts[random.below(6)]};
    switch (random.below(4)) {
      case 0:  // short: copied into its line
        system.key = random.text(1 + random.below(12), "12:/.");
        break;
      case 1:  // long, random
        system.key = "2:" + random.text(60 + random.below(200), "\x01\x0c\x0e 9:ab\x80\xff");
        break;
      default:  // long, a shared start and a few bytes after it, or none
        system.key =
            start.substr(0, 60 + random.below(31)) + random.text(random.below(3), "\x01\x0c\x0e 7");
        break;
    }
    area.push_back(system);
  }
  area.push_back({.key = start, .via_gateway = true, .posts = 1});
  area.push_back({.key = start, .via_gateway = false, .posts = 1});  // an equal line
  std::vector<std::string> lines;
  for (const TalliedSystem& s : area) {
    lines.emplace_back();
    append_wide_report_line(lines.back(), s.key, s.posts);
  }
  const std::vector<std::size_t> order = classic_order(area);
  ASSERT_EQ(order.size(), area.size());
  std::vector<std::string> ordered;
  for (std::size_t i : order) ordered.push_back(lines[i]);
  EXPECT_EQ(joined(ordered), system_sort(lines));
  EXPECT_EQ(order, classic_order(classic_lines(area)));  // the order of the copied lines
}

// The order the lines are sorted in is the comparison's, over keys that make it work: bytes of
// all 256 values, starts shared up to and past each eight bytes the sort takes at once, lines
// that are the start of others (bytes below, at and above the CR after them), equal lines, and
// FidoNet keys past the copied length, in areas of short keys alone and of long ones too.
TEST(ClassicOrder, OrderIsTheStableSortByTheLineComparison) {
  RandomText random(7411);
  const std::string shared = "1:" + std::string(300, '5');
  auto any_bytes = [&](std::size_t length) {
    std::string bytes(length, ' ');
    for (char& c : bytes) c = static_cast<char>(random.below(256));
    return bytes;
  };
  static constexpr std::uint64_t kCounts[] = {1, 7, 9999, 32767, 32768, 123456789};
  for (std::size_t longest : {40, 320}) {
    SCOPED_TRACE(longest);
    for (int drawn = 0; drawn < 6; ++drawn) {
      std::vector<TalliedSystem> area;
      for (int i = 0; i < 1500; ++i) {
        TalliedSystem system{
            .key = {}, .via_gateway = random.below(2) == 0, .posts = kCounts[random.below(6)]};
        switch (random.below(6)) {
          case 0:  // any bytes, with ":" (shown as they are) or without
            system.key = any_bytes(random.below(24));
            if (random.below(2) == 0)
              system.key.insert(random.below(static_cast<std::uint32_t>(system.key.size()) + 1),
                                ":");
            break;
          case 1:  // a numbered network's node
            system.key = number_text(static_cast<std::int16_t>(random.below(65536)));
            break;
          case 2:  // an earlier key again: an equal line when the count is too
            if (!area.empty()) system = area[random.below(static_cast<std::uint32_t>(area.size()))];
            break;
          case 3: {  // an earlier FidoNet line's key, count and " Posts", then bytes around
                     // the CR: a line that the earlier one is the start of
            const TalliedSystem& earlier =
                area.empty() ? system : area[random.below(static_cast<std::uint32_t>(area.size()))];
            std::string line;
            append_wide_report_line(line, earlier.key, earlier.posts);
            if (earlier.key.find(':') == std::string::npos || earlier.key.size() > longest) break;
            system.key = line.substr(line.find("Node ") + 5) +
                         random.text(1 + random.below(2), "\x01\x0c\r\x0e 5");
            break;
          }
          default:  // a shared start, then a few bytes around the CR, or any
            system.key = shared.substr(0, 2 + random.below(static_cast<std::uint32_t>(longest)));
            system.key += random.below(2) == 0 ? random.text(random.below(3), "\x01\x0c\r\x0e 5")
                                               : any_bytes(random.below(3));
            break;
        }
        area.push_back(system);
      }
      std::vector<std::string> lines;
      std::vector<std::size_t> expected;
      for (const TalliedSystem& s : area) {
        expected.push_back(lines.size());
        lines.emplace_back();
        append_wide_report_line(lines.back(), s.key, s.posts);
      }
      std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        return classic_line_before(lines[a], lines[b]);
      });
      EXPECT_EQ(classic_order(area), expected);
      EXPECT_EQ(classic_order(classic_lines(area)), expected);
    }
  }
}

// Systems whose lines are equal (a gateway and a network system of one key and count) keep
// the order in which they were met.
TEST(ClassicOrder, EqualLinesKeepTheirOrder) {
  const std::vector<TalliedSystem> area = {
      {.key = " 1500", .via_gateway = true, .posts = 3},
      {.key = "1:1/1", .via_gateway = true, .posts = 1},
      {.key = " 1500", .via_gateway = false, .posts = 3},
      {.key = " 1500", .via_gateway = false, .posts = 2},
  };
  EXPECT_EQ(classic_order(area), (std::vector<std::size_t>{1, 3, 0, 2}));
}

}  // namespace
}  // namespace quorvane
