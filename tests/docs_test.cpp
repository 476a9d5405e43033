// What the documents show is what the program does: the failure codes and locations they
// name are the program's own, the runs the README shows give what it shows, and the examples
// in examples/ (the area writer, the node lists, the hourly page) run as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "core/locations.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/lines.h"

namespace quorvane::testing {
namespace {

const std::string kSource = QUORVANE_SOURCE_DIR;

/// The man page's text with its escapes "\-" and "\e" read back.
std::string man_text() {
  std::string page = read_file(QUORVANE_MAN_PAGE), out;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\\' && i + 1 < page.size() && (page[i + 1] == '-' || page[i + 1] == 'e')) {
      out += page[++i] == '-' ? '-' : '\\';
    } else {
      out += page[i];
    }
  }
  return out;
}

// A failure as a document names it: "75 at 110", "error 53 at 450", "(75 at 110 or 111)".
struct NamedFailure {
  int code;
  std::vector<unsigned> locations;
  std::string text{};
};

// The digits that end just before `end` in `text`, or none.
std::string_view digits_before(std::string_view text, std::size_t end) {
  std::size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
  return text.substr(begin, end - begin);
}

// The digits that start at `begin` in `text`, or none.
std::string_view digits_after(std::string_view text, std::size_t begin) {
  std::size_t end = begin;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(begin, end - begin);
}

std::vector<NamedFailure> failures_named(std::string_view text) {
  std::vector<NamedFailure> named;
  for (std::size_t at = text.find(" at "); at != std::string_view::npos;
       at = text.find(" at ", at + 1)) {
    std::string_view code = digits_before(text, at), location = digits_after(text, at + 4);
    if (code.empty() || location.empty()) continue;
    NamedFailure failure{.code = std::stoi(std::string(code)),
                         .locations = {static_cast<unsigned>(std::stoul(std::string(location)))}};
    std::size_t end = at + 4 + location.size();
    if (text.substr(end, 4) == " or ") {
      std::string_view other = digits_after(text, end + 4);
      if (!other.empty()) {
        failure.locations.push_back(static_cast<unsigned>(std::stoul(std::string(other))));
        end += 4 + other.size();
      }
    }
    std::size_t begin = at - code.size();
    failure.text = std::string(text.substr(begin, end - begin));
    named.push_back(std::move(failure));
  }
  return named;
}

TEST(Docs, TheFailuresTheyNameAreThePrograms) {
  std::set<int> codes;
  for (const CodeInfo& c : all_codes()) codes.insert(c.code);
  std::set<unsigned> locations;
  for (const LocationInfo& s : all_locations()) locations.insert(static_cast<unsigned>(s.location));
  RunResult help = run_in(TempDir().path(), {.args = {"--help"}});
  ASSERT_EQ(help.status, 0);
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"README.md", read_file(kSource + "/README.md")},
      {"CONTRIBUTING.md", read_file(kSource + "/CONTRIBUTING.md")},
      {"docs/ARCHITECTURE.md", read_file(kSource + "/docs/ARCHITECTURE.md")},
      {"the man page", man_text()},
      {"--help", help.output}};
  std::size_t named = 0;
  for (const auto& [name, text] : documents) {
    ASSERT_FALSE(text.empty()) << name;
    for (const NamedFailure& f : failures_named(text)) {
      ++named;
      EXPECT_TRUE(codes.count(f.code)) << name << ": " << f.text;
      for (unsigned location : f.locations) {
        EXPECT_TRUE(locations.count(location)) << name << ": " << f.text;
      }
    }
  }
  EXPECT_GT(named, 20u);  // the pattern finds what the documents name
}

/// The lines that a fenced block of `markdown` shows after its line `command` and the "..."
/// that stands for the banner, up to the block's end; empty when there is no such line.
std::vector<std::string> shown_after(const std::string& markdown, const std::string& command) {
  std::vector<std::string> lines = lines_of(markdown), shown;
  auto at = std::find(lines.begin(), lines.end(), command);
  if (at == lines.end() || ++at == lines.end() || *at != "...") return shown;
  for (++at; at < lines.end() && *at != "```"; ++at) shown.push_back(*at);
  return shown;
}

/// The words after the last "quorvane " of a command line shown as "$ ...".
std::vector<std::string> arguments_of(const std::string& command) {
  std::vector<std::string> words;
  std::string rest = command.substr(command.rfind("quorvane ") + 9);
  for (std::size_t at = 0; at < rest.size();) {
    std::size_t end = std::min(rest.find(' ', at), rest.size());
    words.push_back(rest.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

/// A copy of examples/ (the sample area and the node lists) in `dir`.
void copy_examples(const TempDir& dir) {
  for (const char* name :
       {"AREA1.DAT", "AREA1.bin", "NODELIST.359", "POINTS24.359", "BBSLIST.NET"}) {
    write_file(dir.file(name), read_file(kSource + "/examples/" + name));
  }
}

TEST(Docs, TheReadmesRunsShowWhatTheProgramShows) {
  const std::string readme = read_file(kSource + "/README.md");
  for (const std::string command : {"$ cd examples && quorvane AREA1.DAT",
                                    "$ quorvane --nodelist=NODELIST.359 --pointlist=POINTS24.359 "
                                    "--bbslist=VirtualNET=BBSLIST.NET AREA1.DAT"}) {
    std::vector<std::string> shown = shown_after(readme, command);
    ASSERT_FALSE(shown.empty()) << "README.md shows no run " << command;
    std::string expected = banner_console();
    for (const std::string& line : shown) expected += line + "\n";
    TempDir dir;
    copy_examples(dir);
    RunResult run = run_in(dir.path(), {.args = arguments_of(command)});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_EQ(run.errors, "") << command;  // the nodelist's check value matches, no line skipped
    EXPECT_EQ(run.output, expected) << command;
  }
}

TEST(Docs, TheReadmeShowsTheListFilesOfExamplesWhole) {
  const std::string readme = read_file(kSource + "/README.md");
  for (const char* name : {"NODELIST.359", "POINTS24.359", "BBSLIST.NET"}) {
    const std::string list = read_file(kSource + "/examples/" + name);
    ASSERT_FALSE(list.empty()) << name;
    EXPECT_NE(readme.find("`examples/" + std::string(name) + "`"), std::string::npos) << name;
    EXPECT_NE(readme.find("\n```\n" + list + "```\n"), std::string::npos) << name;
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

TEST(Docs, TheExampleProgramWritesAnAreaThatIsListed) {
  TempDir dir;
  RunResult written =
      run_in(dir.path(), {.args = {kSource + "/examples/make_area.py"}, .program = "python3"});
  ASSERT_EQ(written.status, 0) << written.errors;
  ASSERT_EQ(dir.entries(), (std::vector<std::string>{"MYAREA.DAT", "MYAREA.bin"}));
  EXPECT_EQ(read_file(dir.file("MYAREA.DAT")).size(), kRecordBytes);

  RunResult listed = run_in(dir.path(), {.args = {"MYAREA.DAT"}});
  const std::string line = "Fido       Node 1:105/42        1 Posts";
  EXPECT_EQ(listed.status, 0) << listed.errors;
  EXPECT_EQ(listed.output, banner_console() + line + "\n");
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file() + line + "\r\n");
  // The man page, which holds the program, says what the listing shows.
  EXPECT_NE(man_text().find("then lists\n.RB \\(lq \"" + line + "\" \\(rq"), std::string::npos);
}

// examples/hourly-page.sh, run as cron would run it, against the binary under test.
TEST(Docs, TheHourlyPageScriptPublishesTheListsWhole) {
  if (under_runner()) GTEST_SKIP() << "the script runs the binary itself, not through the runner";
  TempDir areas, page;
  copy_examples(areas);
  write_file(areas.file("AREA2.DAT"), read_file(kSource + "/examples/AREA1.DAT"));
  write_file(areas.file("AREA2.bin"), read_file(kSource + "/examples/AREA1.bin"));
  const RunOptions hourly{.args = {kSource + "/examples/hourly-page.sh", areas.path(), page.path(),
                                   "--nodelist=NODELIST.359"},
                          .extra_env = {"QUORVANE=" + test_binary()},
                          .program = "/bin/sh"};
  RunResult published = run_in(areas.path(), hourly);
  ASSERT_EQ(published.status, 0) << published.errors;
  EXPECT_EQ(published.errors, "");
  EXPECT_EQ(page.entries(), (std::vector<std::string>{"areas.csv", "areas.json"}));
  for (const char* format : {"json", "csv"}) {
    RunResult direct =
        run_in(areas.path(), {.args = {"--format=" + std::string(format), "--nodelist=NODELIST.359",
                                       "AREA1.DAT", "AREA2.DAT"}});
    ASSERT_EQ(direct.status, 0) << direct.errors;
    EXPECT_EQ(read_file(page.file("areas." + std::string(format))), direct.output) << format;
  }
  EXPECT_NE(read_file(page.file("areas.csv"))
                .find("AREA2.DAT,Fido,1:105/42,3,gateway,1:105/42,The Answer"),
            std::string::npos);
  // A list run writes nothing beside the areas.
  EXPECT_EQ(areas.entries(),
            (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "AREA2.DAT", "AREA2.bin",
                                      "BBSLIST.NET", "NODELIST.359", "POINTS24.359"}));

  // An area that cannot be read does not stop the hour: the page lists the others, the area
  // is told, and the status says so.
  const std::string csv = read_file(page.file("areas.csv"));
  write_file(areas.file("AREA3.DAT"), "");  // no AREA3.bin
  RunResult kept = run_in(areas.path(), hourly);
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.errors, "quorvane: AREA3.bin: no such file (error 53 at 111)\n");
  EXPECT_EQ(read_file(page.file("areas.csv")), csv);
  EXPECT_NE(read_file(page.file("areas.json")).find("\"area\": \"AREA3.DAT\",\n      \"error\""),
            std::string::npos);
  EXPECT_EQ(page.entries(), (std::vector<std::string>{"areas.csv", "areas.json"}));
  // So does a node list that went missing: the page has no names then.
  RunResult unnamed = run_in(areas.path(), {.args = {kSource + "/examples/hourly-page.sh",
                                                     areas.path(), page.path(), "--nodelist=NONE"},
                                            .extra_env = {"QUORVANE=" + test_binary()},
                                            .program = "/bin/sh"});
  EXPECT_EQ(unnamed.status, 3);
  EXPECT_EQ(unnamed.errors,
            "quorvane: AREA3.bin: no such file (error 53 at 111)\n"
            "quorvane: NONE: no such file, nor a list named NONE.nnn or NONE.Xnn (any letter "
            "case) here (error 53 at 450)\n");
  EXPECT_EQ(read_file(page.file("areas.csv")).find("The Answer"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::testing
