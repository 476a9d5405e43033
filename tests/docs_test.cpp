// The README's tables of failure codes, failure locations and the diagnostics' words say what
// the program does, and its example program writes an area that the program lists.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/locations.h"
#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

TEST(Docs, ReadmeListsEveryFailureCodeAndLocation) {
  const std::string readme = read_file(std::string(QUORVANE_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  for (const CodeInfo& c : all_codes()) {
    std::string row = "| " + std::to_string(c.code) + " | " + std::string(c.cause) + " | " +
                      std::string(c.says) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
  for (const LocationInfo& s : all_locations()) {
    std::string row = "| " + std::to_string(static_cast<unsigned>(s.location)) + " | " +
                      std::string(s.what) + " | " + std::string(s.concerns) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
  for (const LocationCause& c : all_location_causes()) {
    std::string row = "| " + std::to_string(c.code) + " at " +
                      std::to_string(static_cast<unsigned>(c.location)) + " | " +
                      std::string(c.says) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

TEST(Docs, TheSampleAreaIsWhatTheFixtureBuilderMakes) {
  const std::string dir = std::string(QUORVANE_SOURCE_DIR) + "/examples/";
  EXPECT_EQ(read_file(dir + "AREA1.DAT"), sample_area().header());
  EXPECT_EQ(read_file(dir + "AREA1.bin"), sample_area().text());
}

/// The lines of the first ```python block of `markdown`, each ending "\n"; empty for none.
std::string python_block(const std::string& markdown) {
  const std::string open = "\n```python\n";
  std::size_t start = markdown.find(open);
  if (start == std::string::npos) return "";
  start += open.size();
  std::size_t end = markdown.find("\n```\n", start);
  return end == std::string::npos ? "" : markdown.substr(start, end + 1 - start);
}

TEST(Docs, TheMessageAreaExampleWritesAnAreaThatIsListed) {
  const std::string readme = read_file(std::string(QUORVANE_SOURCE_DIR) + "/README.md");
  const std::string example = python_block(readme);
  ASSERT_FALSE(example.empty()) << "README.md holds no ```python block";
  TempDir dir;
  write_file(dir.file("example.py"), example);
  RunResult written = run_in(dir.path(), {.args = {"example.py"}, .program = "python3"});
  ASSERT_EQ(written.status, 0) << written.errors;
  ASSERT_EQ(dir.entries(), (std::vector<std::string>{"MYAREA.DAT", "MYAREA.bin", "example.py"}));
  EXPECT_EQ(read_file(dir.file("MYAREA.DAT")).size(), kRecordBytes);

  RunResult listed = run_in(dir.path(), {.args = {"MYAREA.DAT"}});
  const std::string line = "Fido       Node 1:105/42        1 Posts";
  EXPECT_EQ(listed.status, 0) << listed.errors;
  EXPECT_EQ(listed.output, banner_console() + line + "\n");
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file() + line + "\r\n");
  // The README says what the listing shows.
  EXPECT_NE(readme.find("`quorvane MYAREA.DAT` then lists `" + line + "`"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::testing
