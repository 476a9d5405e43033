#include "report/line_reader.h"

#include <gtest/gtest.h>

#include "support/memory_file.h"

namespace quorvane {
namespace {

std::vector<std::string> lines_of(const std::string& bytes, std::size_t buffer = 4) {
  testing::MemoryFile file(bytes);
  LineReader reader(file, buffer);  // a small buffer puts line ends across refills
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.push_back(reader.next());
  return lines;
}

TEST(LineReader, LinesEndAtCrUnlessItFollowsAnLfOfTheSameLine) {
  using Lines = std::vector<std::string>;
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\n\nb", {"a", "b"}},  // every LF after the ending CR is skipped
      {"a\n\rb\r", {"a\n\rb"}},    // a CR right after an LF is data
      {"a\nb\r\n", {"a\nb"}},      // an LF elsewhere is data
      {"\r\n\r\nx", {"", "", "x"}},
      {"last line", {"last line"}},
      {"a\x1a"
       "b\r\n\x1a\r\n",
       {"a\x1a"
        "b",
        "\x1a"}},  // byte 26 is data like any other
      {"\n\r", {"\n\r"}},
  };
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_EQ(lines_of(bytes), expected);
    EXPECT_EQ(lines_of(bytes, 1 << 16), expected);
  }
}

// Appending to bytes that end with an LF: that LF belongs to no line of the reader, so a CR
// that starts the next line ends it, empty.
TEST(LineReader, AppendNextJudgesACrByTheLineItReadsOnly) {
  testing::MemoryFile file("\rab\r");
  LineReader reader(file, 4);
  std::string out = "x\n";
  reader.append_next(out);
  EXPECT_EQ(out, "x\n");
  reader.append_next(out);
  EXPECT_EQ(out, "x\nab");
  EXPECT_TRUE(reader.at_end());
}

}  // namespace
}  // namespace quorvane
