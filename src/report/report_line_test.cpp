/*
 * Pins report lines byte for byte against literal texts, padding included. Tables of key, posts
 * and expected line go through expect_line(), which holds the direct layout and the template
 * renderer to the same text. The wide form is compared with report_line() over the counts both can
 * take, then with literal lines beyond them.
 */
#include "report/report_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/report_line_by_template.h"

namespace quorvane {
namespace {

// Each line is checked as laid out directly and as the template renderer lays it out.
void expect_line(std::string_view key, int posts, std::string_view line) {
  SCOPED_TRACE(::testing::Message() << "key \"" << key << "\", " << posts << " posts");
  // The tables keep posts within -32768 to 32767, so this cast changes no value.
  auto count = static_cast<std::int16_t>(posts);
  EXPECT_EQ(report_line(key, count), line);
  EXPECT_EQ(testing::report_line_by_template(key, count), line);
  // The report phase gathers many lines in one string, so appending must keep what is there and
  // lay the line out the same.
  std::string appended = "before|";
  append_report_line(appended, key, count);
  EXPECT_EQ(appended, "before|" + std::string(line));
}

TEST(ReportLine, KeysAreClassifiedByColonThenByTheirNumber) {
  struct Case {
    std::string key;
    int posts;
    std::string line;
  };
  // The network is chosen before the node is rounded: " 9999.5" is below 10000, so it stays
  // VirtualNET though its node shows as 10000, while "1E4" is exactly 10000 and gives WWIVnet node
  // 0. "-.5" is below 0 and shows node 1, but "-0" reads as 0. A node above 99999, such as
  // 99999.5, takes the overflow form.
  const Case cases[] = {
      {"1:105/42", 3, "Fido       Node 1:105/42        3 Posts"},
      {" 1500", 17, "VirtualNET Node  1500          17 Posts"},
      {" 12000", 128, "WWIVnet    Node  2000         128 Posts"},
      {"-2071", 9, "WWIVlink   Node  2071           9 Posts"},
      {" 0", 1, "VirtualNET Node     0           1 Posts"},
      {" 9999", 9999, "VirtualNET Node  9999        9999 Posts"},
      {" 10000", 1, "WWIVnet    Node     0           1 Posts"},
      {" 32767", 1, "WWIVnet    Node 22767           1 Posts"},
      {"-1", 1, "WWIVlink   Node     1           1 Posts"},
      {"-32768", 1, "WWIVlink   Node 32768           1 Posts"},
      {"105/42", 2, "VirtualNET Node   105           2 Posts"},  // no zone: no ":"
      {"", 4, "VirtualNET Node     0           4 Posts"},
      {"no address", 1, "VirtualNET Node     0           1 Posts"},
      {"12:34", 1, "Fido       Node 12:34           1 Posts"},  // ":" wins over digits
      // Keys of other forms, read by the number reading rule.
      {"-0", 1, "VirtualNET Node     0           1 Posts"},
      {" 00012", 1, "VirtualNET Node    12           1 Posts"},
      {"  5", 1, "VirtualNET Node     5           1 Posts"},
      {"+5", 1, "VirtualNET Node     5           1 Posts"},
      {"--5", 1, "VirtualNET Node     0           1 Posts"},
      {" 5 ", 1, "VirtualNET Node     5           1 Posts"},
      {"&H10", 1, "VirtualNET Node    16           1 Posts"},
      {"1E4", 1, "WWIVnet    Node     0           1 Posts"},
      {" 2.5", 1, "VirtualNET Node     3           1 Posts"},
      {"-.5", 1, "WWIVlink   Node     1           1 Posts"},
      {" 9999.5", 1, "VirtualNET Node 10000           1 Posts"},
      {" 99999", 1, "WWIVnet    Node 89999           1 Posts"},
      {"-99999", 1, "WWIVlink   Node 99999           1 Posts"},
      {"-99999.5", 1, "WWIVlink   Node %99999.5            1 Posts"},
      {"-1E20", 1, "WWIVlink   Node %1E+020            1 Posts"},
  };
  for (const Case& c : cases) expect_line(c.key, c.posts, c.line);
}

TEST(ReportLine, CountsThatDoNotFitShowPercentAndTheWholeNumber) {
  struct Case {
    std::string key;
    int posts;
    std::string line;
  };
  // The count field has four columns and a sign takes one: -999 fits, -1500 overflows. An
  // overflowing count makes the line longer, and the blank after its digits gives two before
  // "Posts".
  const Case cases[] = {
      {" 7", 12000, "VirtualNET Node     7        %12000  Posts"},
      {" 10000", 10000, "WWIVnet    Node     0        %10000  Posts"},
      {"1:1/1", 32767, "Fido       Node 1:1/1        %32767  Posts"},
      {"1:234/567.1", 10000, "Fido       Node 1:234/567.1  %10000  Posts"},
      {" 7", 0, "VirtualNET Node     7           0 Posts"},
      {" 7", -999, "VirtualNET Node     7        -999 Posts"},
      {" 7", -1500, "VirtualNET Node     7        %-1500  Posts"},
      {"1:1/1", -32768, "Fido       Node 1:1/1        %-32768  Posts"},
  };
  for (const Case& c : cases) expect_line(c.key, c.posts, c.line);
}

// An address longer than its 12 columns is shown whole and the line grows, so that
// different systems never share a line; one of 12 characters or fewer fills the field.
TEST(ReportLine, LongFidoAddressesAreShownWhole) {
  struct Case {
    std::string key;
    int posts;
    std::string line;
  };
  // The first address has exactly 12 bytes and fills the field; the second has 13, so its count
  // starts one column further right.
  const Case cases[] = {
      {"2:250/1200.1", 12, "Fido       Node 2:250/1200.1   12 Posts"},
      {"2:250/1200.15", 12, "Fido       Node 2:250/1200.15   12 Posts"},
      {"2:250/1200.16", 12000, "Fido       Node 2:250/1200.16 %12000  Posts"},
      {"21:32767/32767.32767@fidonet", 1,
       "Fido       Node 21:32767/32767.32767@fidonet    1 Posts"},
  };
  for (const Case& c : cases) expect_line(c.key, c.posts, c.line);
}

// Up to 32,767 posts the wide line is the report line; beyond, the count keeps the digit
// field's overflow form with as many digits as it has.
TEST(ReportLine, WideCountsKeepTheOverflowForm) {
  // The keys take the numbered layout and both address layouts, up to 12 bytes and longer; the
  // counts cross the four-digit limit and end at the last one passed on unchanged.
  for (const char* key : {" 1500", "-2071", "1:1/1", "21:32767/32767.32767@fidonet", "x"}) {
    for (int posts : {0, 1, 9999, 10000, 12345, 32767}) {
      std::string wide = "before|";
      append_wide_report_line(wide, key, static_cast<std::uint64_t>(posts));
      EXPECT_EQ(wide, "before|" + report_line(key, static_cast<std::int16_t>(posts)))
          << key << " " << posts;
    }
  }
  struct Case {
    std::string key;
    std::uint64_t posts;
    std::string line;
  };
  // 32768 is the first count past 16 bits: the line for 0 posts loses its last ten bytes, "   0
  // Posts", and gains "%32768  Posts". The largest count has 20 digits.
  const Case cases[] = {
      {" 1500", 32768, "VirtualNET Node  1500        %32768  Posts"},
      {" 12000", 40000, "WWIVnet    Node  2000        %40000  Posts"},
      {"1:1/1", 1000000, "Fido       Node 1:1/1        %1000000  Posts"},
      {"2:250/1200.16", 65536, "Fido       Node 2:250/1200.16 %65536  Posts"},
      {"-1", UINT64_MAX, "WWIVlink   Node     1        %18446744073709551615  Posts"},
  };
  for (const Case& c : cases) {
    std::string line;
    append_wide_report_line(line, c.key, c.posts);
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
}  // namespace quorvane
