#include "report/report_line.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(ReportLine, KeysAreClassifiedByColonThenByTheirNumber) {
  struct Case {
    std::string key;
    int posts;
    std::string line;
  };
  const Case cases[] = {
      {"1:105/42", 3, "Fido       Node 1:105/42        3 Posts"},
      {"2:250/1200.15", 12, "Fido       Node 2:250/1200.1   12 Posts"},
      {" 1500", 17, "VirtualNET Node  1500          17 Posts"},
      {" 12000", 128, "WWIVnet    Node  2000         128 Posts"},
      {"-2071", 9, "WWIVlink   Node  2071           9 Posts"},
      {" 7", 12000, "VirtualNET Node     7        %12000  Posts"},
      {" 0", 1, "VirtualNET Node     0           1 Posts"},
      {" 9999", 9999, "VirtualNET Node  9999        9999 Posts"},
      {" 10000", 10000, "WWIVnet    Node     0        %10000  Posts"},
      {" 32767", 1, "WWIVnet    Node 22767           1 Posts"},
      {"-1", 1, "WWIVlink   Node     1           1 Posts"},
      {"-32768", 1, "WWIVlink   Node 32768           1 Posts"},
      {"105/42", 2, "VirtualNET Node   105           2 Posts"},  // no zone: no ":"
      {"", 4, "VirtualNET Node     0           4 Posts"},
      {"no address", 1, "VirtualNET Node     0           1 Posts"},
      {"12:34", 1, "Fido       Node 12:34           1 Posts"},  // ":" wins over digits
      {"1:234/567.890", 1, "Fido       Node 1:234/567.89    1 Posts"},
      {"-99999.5", 1, "WWIVlink   Node %99999.5            1 Posts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(report_line(c.key, static_cast<std::int16_t>(c.posts)), c.line);
  }
}

}  // namespace
}  // namespace quorvane
