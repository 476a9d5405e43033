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

// The check goes from the program's tables to the README: a row added or reworded there must
// appear in the README byte for byte, with one blank on each side of every bar.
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
  // These rows are keyed by code and location together, in the form "61 at 350", for causes worded
  // for one place.
  for (const LocationCause& c : all_location_causes()) {
    std::string row = "| " + std::to_string(c.code) + " at " +
                      std::to_string(static_cast<unsigned>(c.location)) + " | " +
                      std::string(c.says) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

// Both example files must equal the builder's bytes, so a change to sample_area() needs the files
// in examples/ written anew.
TEST(Docs, TheSampleAreaIsWhatTheFixtureBuilderMakes) {
  const std::string dir = std::string(QUORVANE_SOURCE_DIR) + "/examples/";
  EXPECT_EQ(read_file(dir + "AREA1.DAT"), sample_area().header());
  EXPECT_EQ(read_file(dir + "AREA1.bin"), sample_area().text());
}

/// The text of the copyright file's "License: Expat" paragraph as it reads unfolded: each
/// line without its leading blank, a line " ." an empty line.
std::string expat_licence(const std::string& copyright) {
  // The blank that ends the pattern belongs to the first text line. A "License: Expat" field with
  // no text below it, such as one that ends a Files paragraph, is therefore not matched.
  const std::string head = "\nLicense: Expat\n ";
  std::size_t at = copyright.rfind(head);
  if (at == std::string::npos) return "";
  std::string out;
  // Stepping back by one puts `at` on that leading blank, so the first line is handled like the
  // others. The loop stops at the first line without a leading blank, or at the end of the text.
  for (at += head.size() - 1; at < copyright.size() && copyright[at] == ' ';) {
    // Without a final newline `end` is npos; substr then clamps the huge count to the rest of the
    // text, and `at` moves to the end.
    std::size_t end = copyright.find('\n', at);
    std::string line = copyright.substr(at + 1, end - at - 1);
    out += (line == "." ? "" : line) + "\n";
    at = end == std::string::npos ? copyright.size() : end + 1;
  }
  return out;
}

TEST(Docs, TheLicenceIsMitAndTheDebianCopyrightFileCarriesItsText) {
  const std::string source = QUORVANE_SOURCE_DIR;
  const std::string licence = read_file(source + "/LICENSE");
  const std::string copyright = read_file(source + "/debian/copyright");
  const std::string holders = "1992-2026 the quorvane developers";
  // rfind with position 0 can match only at the very start, so this is a prefix test. `holders` is
  // also looked for in the Debian file, so the years and name must change in both together.
  ASSERT_EQ(licence.rfind("MIT License\n\nCopyright (c) " + holders + "\n\n", 0), 0u) << licence;
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: " + holders + "\nLicense: Expat\n"),
            std::string::npos);
  // Everything from this phrase to the end of LICENSE is compared, its last newline included,
  // since expat_licence ends each line with one.
  const std::string permission = licence.substr(licence.find("Permission is hereby granted"));
  EXPECT_EQ(expat_licence(copyright), permission);
}

/// The lines of the first ```python block of `markdown`, each ending "\n"; empty for none.
std::string python_block(const std::string& markdown) {
  const std::string open = "\n```python\n";
  std::size_t start = markdown.find(open);
  if (start == std::string::npos) return "";
  start += open.size();
  // The newline found here is the one that ends the last code line, so end + 1 keeps it. With
  // start = 10 and "x=1" as the code, end is 13 and four characters are taken.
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
  // Checked before the listing run, which adds quorvane.txt to the directory.
  ASSERT_EQ(dir.entries(), (std::vector<std::string>{"MYAREA.DAT", "MYAREA.bin", "example.py"}));
  // Exactly one header record, which fits the "1 Posts" expected below.
  EXPECT_EQ(read_file(dir.file("MYAREA.DAT")).size(), kRecordBytes);

  RunResult listed = run_in(dir.path(), {.args = {"MYAREA.DAT"}});
  const std::string line = "Fido       Node 1:105/42        1 Posts";
  EXPECT_EQ(listed.status, 0) << listed.errors;
  EXPECT_EQ(listed.output, banner_console() + line + "\n");
  // The report file ends the line with CR LF, where the console has LF alone.
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file() + line + "\r\n");
  // The README says what the listing shows.
  EXPECT_NE(readme.find("`quorvane MYAREA.DAT` then lists `" + line + "`"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::testing
