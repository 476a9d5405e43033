/*
 * Holds the template renderer to expected lines written out by hand, so that it can serve as the
 * measure for other code. Two helpers build a whole line by giving one renderer its items in field
 * order and joining the pieces. The table tests make a new renderer for each case, so no position
 * carries over between cases. The last test covers the calls that must throw.
 */
#include "support/template_renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::testing {
namespace {

constexpr std::string_view kFido = "\\        \\ Node \\          \\ #### Posts";
constexpr std::string_view kNumbered = "\\        \\ Node #####        #### Posts";

// Each item has its own statement because each call moves the renderer on: as operands of one "+",
// two calls could run in either order and meet the wrong field.
std::string fido_line(std::string_view key, double posts) {
  TemplateRenderer r(kFido);
  std::string line = r.text_item("Fido");
  line += r.text_item(key);
  return line + r.number_item(posts);
}

std::string numbered_line(std::string_view net, double node, double posts) {
  TemplateRenderer r(kNumbered);
  std::string line = r.text_item(net);
  line += r.number_item(node);
  return line + r.number_item(posts);
}

TEST(TemplateRenderer, RendersTheReportLines) {
  EXPECT_EQ(fido_line("1:105/42", 3), "Fido       Node 1:105/42        3 Posts");
  EXPECT_EQ(fido_line("2:250/1200.15", 12), "Fido       Node 2:250/1200.15   12 Posts");
  EXPECT_EQ(numbered_line("VirtualNET", 1500, 17), "VirtualNET Node  1500          17 Posts");
  EXPECT_EQ(numbered_line("WWIVnet", 2000, 128), "WWIVnet    Node  2000         128 Posts");
  EXPECT_EQ(numbered_line("WWIVlink", 2071, 9), "WWIVlink   Node  2071           9 Posts");
  EXPECT_EQ(numbered_line("VirtualNET", 7, 12000), "VirtualNET Node     7        %12000  Posts");
}

// The literal text between two fields comes with the earlier one, so the count's piece starts at
// its digits. After the last field the position returns to 0, and a fourth item starts the line
// again.
TEST(TemplateRenderer, PiecesCarryTheLiteralsAroundTheirFieldAndWrapAround) {
  TemplateRenderer r(kFido);
  EXPECT_EQ(r.text_item("Fido"), "Fido       Node ");
  EXPECT_EQ(r.text_item("1:1/1"), "1:1/1        ");
  EXPECT_EQ(r.number_item(5), "   5 Posts");
  EXPECT_EQ(r.text_item("again"), "again      Node ");

  TemplateRenderer bracket("[##]");
  EXPECT_EQ(bracket.number_item(7), "[ 7]");
  EXPECT_EQ(bracket.number_item(8), "[ 8]");
}

TEST(TemplateRenderer, TextFieldsArePaddedAndLongerTextsShownWhole) {
  struct Case {
    std::string_view format, text, expected;
  };
  // A field's width includes both backslashes, so two adjacent ones make a field of two, which
  // "abc" outgrows.
  const std::vector<Case> cases = {
      {"\\        \\", "VirtualNET", "VirtualNET"},
      {"\\        \\", "Fido", "Fido      "},
      {"\\        \\", "", "          "},
      {"\\          \\", "12345678901", "12345678901 "},  // one short of the field
      {"\\          \\", "123456789012", "123456789012"},
      {"\\          \\", "12345678901234", "12345678901234"},
      {"\\\\", "abc", "abc"},
      {"\\ \\ Posts", "2:250/1200.15", "2:250/1200.15 Posts"},  // the piece grows
      {"\\x \\  \\", "abcd", "\\x abcd"},                       // "\x" is literal text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TemplateRenderer(c.format).text_item(c.text), c.expected);
  }
}

TEST(TemplateRenderer, DigitFieldsRoundAlignAndOverflow) {
  struct Case {
    std::string_view format;
    double value;
    std::string_view expected;
  };
  // A minus sign takes up a place: -999 just fills four, while -1500 overflows.
  const std::vector<Case> cases = {
      {"####", 5, "   5"},
      {"####", 9999, "9999"},
      {"####", 10000, "%10000 "},
      {"#####", 0, "    0"},
      {"#####", 32768, "32768"},
      {"#####", 22767, "22767"},
      {"####", -5, "  -5"},
      {"####", -999, "-999"},
      {"####", -1500, "%-1500 "},
      {"#### Posts", 12000, "%12000  Posts"},
      {"####", 2.5, "   3"},
      {"####", -2.5, "  -3"},
      {"####", 2.4, "   2"},
      {"####", 0.5, "   1"},
      {"####", 0.49, "   0"},
      // Both are halves at 16 digits, though their binary values lie just below.
      {"####", 1.4999999999999999, "   2"},
      {"####", 2.4999999999999996, "   3"},
      {"####", -0.4, "  -0"},        // the number is negative, so the sign shows
      {"####", 9999.5, "%9999.5 "},  // rounds to 10000; the overflow shows the value itself
      {"####", 1e20, "%1E+020 "},
      {"#", 7, "7"},
      {"x\\y #", 7, "x\\y 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(TemplateRenderer(c.format).number_item(c.value), c.expected);
  }
}

TEST(TemplateRenderer, MismatchedItemsAndTemplatesWithoutFieldsAreErrors) {
  EXPECT_THROW(TemplateRenderer(kNumbered).number_item(1), std::logic_error);
  // The first item moves this renderer to the digit field, so the mismatch is met in the middle of
  // a line, not at its start.
  TemplateRenderer r(kNumbered);
  r.text_item("WWIVnet");
  EXPECT_THROW(r.text_item("2000"), std::logic_error);
  EXPECT_THROW(TemplateRenderer(" Posts").text_item("x"), std::logic_error);
  EXPECT_THROW(TemplateRenderer("").number_item(1), std::logic_error);
}

}  // namespace
}  // namespace quorvane::testing
