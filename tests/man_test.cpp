// The man page is the full reference: its tables of failure codes and failure locations are
// the program's own, its example program is examples/make_area.py, and it documents every
// option and exit status that --help names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/locations.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/lines.h"

namespace quorvane::testing {
namespace {

// A table's entry: its label (a number, or "CODE at LOCATION") and its texts joined by " | ".
using Rows = std::vector<std::pair<std::string, std::string>>;

using testing::lines_of;

/// Roff input text back as plain text: "\-" is "-", "\e" a backslash, "\&" and the font
/// changes "\fI" and "\fR" nothing.
std::string plain(const std::string& roff) {
  std::string out;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] != '\\' || i + 1 == roff.size()) {
      out += roff[i];
      continue;
    }
    char next = roff[++i];
    if (next == '-') out += '-';
    if (next == 'e') out += '\\';
    if (next == 'f' && i + 1 < roff.size()) ++i;
    if (next != '-' && next != 'e' && next != '&' && next != 'f') out += std::string("\\") + next;
  }
  return out;
}

/// The ".TP / .B label / text [.br / text]..." entries of the man page's subsection `title`.
Rows man_rows(const std::string& page, const std::string& title) {
  std::vector<std::string> lines = lines_of(page);
  Rows rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != ".SS " + title) ++i;
  // past the subsection's opening words
  for (++i; i < lines.size() && lines[i] != ".TP" && lines[i].rfind(".S", 0) != 0;) ++i;
  for (; i + 2 < lines.size() && lines[i] == ".TP"; i += 3) {
    EXPECT_EQ(lines[i + 1].rfind(".B ", 0), 0u) << lines[i + 1];
    std::string label = lines[i + 1].substr(3), text = plain(lines[i + 2]);
    for (; i + 4 < lines.size() && lines[i + 3] == ".br"; i += 2)
      text += " | " + plain(lines[i + 4]);
    rows.emplace_back(label, text);
  }
  return rows;
}

/// Rows in ascending order of their labels' numbers ("5 at 251" after "5 at 250").
Rows ascending(std::vector<std::pair<std::pair<unsigned, unsigned>, Rows::value_type>> rows) {
  std::sort(rows.begin(), rows.end());
  Rows out;
  for (auto& row : rows) out.push_back(row.second);
  return out;
}

/// The program's table of failure codes: cause, then the diagnostic's words.
Rows code_rows() {
  std::vector<std::pair<std::pair<unsigned, unsigned>, Rows::value_type>> rows;
  for (const CodeInfo& c : all_codes()) {
    rows.push_back({{c.code, 0},
                    {std::to_string(c.code), std::string(c.cause) + " | " + std::string(c.says)}});
  }
  return ascending(rows);
}

/// The program's table of failure locations: operation, then the file or command named.
Rows location_rows() {
  std::vector<std::pair<std::pair<unsigned, unsigned>, Rows::value_type>> rows;
  for (const LocationInfo& s : all_locations()) {
    unsigned location = static_cast<unsigned>(s.location);
    rows.push_back(
        {{location, 0},
         {std::to_string(location), std::string(s.what) + " | " + std::string(s.concerns)}});
  }
  return ascending(rows);
}

/// The program's diagnostics' words for particular locations.
Rows location_cause_rows() {
  std::vector<std::pair<std::pair<unsigned, unsigned>, Rows::value_type>> rows;
  for (const LocationCause& c : all_location_causes()) {
    unsigned location = static_cast<unsigned>(c.location);
    rows.push_back(
        {{c.code, location},
         {std::to_string(c.code) + " at " + std::to_string(location), std::string(c.says)}});
  }
  return ascending(rows);
}

TEST(ManPage, TablesAreTheProgramsOwn) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(man_rows(page, "Failure codes"), code_rows());
  EXPECT_EQ(man_rows(page, "Failure locations"), location_rows());
  EXPECT_EQ(man_rows(page, "Diagnostics at particular locations"), location_cause_rows());
}

/// The lines of the man page's section `title` (".SH TITLE") up to the next section, as
/// plain text.
std::string man_section(const std::string& page, const std::string& title) {
  std::vector<std::string> lines = lines_of(page);
  auto at = std::find(lines.begin(), lines.end(), ".SH " + title);
  std::string out;
  for (at = at == lines.end() ? at : at + 1; at < lines.end() && at->rfind(".SH ", 0) != 0; ++at) {
    out += plain(*at) + "\n";
  }
  return out;
}

/// The options that --help lists: the first column of its lines "  -f, --format=FORMAT  ...",
/// each option cut at its "=" ("-f", "--format").
std::vector<std::string> help_options(const std::string& help) {
  std::vector<std::string> options;
  for (const std::string& line : lines_of(help)) {
    if (line.rfind("  -", 0) != 0) continue;
    std::string column = line.substr(2, line.find("  ", 2) - 2);
    for (std::size_t at = 0; at < column.size();) {
      std::size_t end = std::min(column.find(", ", at), column.size());
      std::string option = column.substr(at, end - at);
      options.push_back(option.substr(0, option.find_first_of("= ")));
      at = end + 2;
    }
  }
  return options;
}

/// The words of the labels (the line after each ".TP") of a man page section in plain text,
/// each cut at its "=": the options that the section describes.
std::vector<std::string> labelled_options(const std::string& section) {
  std::vector<std::string> lines = lines_of(section), words;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    const std::string& label = lines[i + 1];
    for (std::size_t at = label.find(' '); at < label.size();) {
      at = label.find_first_not_of(" \",\"", at);
      if (at == std::string::npos) break;
      std::size_t end = std::min(label.find_first_of(" \",", at), label.size());
      std::string word = label.substr(at, end - at);
      words.push_back(word.substr(0, word.find('=')));
      at = end;
    }
  }
  return words;
}

TEST(ManPage, DescribesEveryOptionThatHelpLists) {
  RunResult help = run_in(TempDir().path(), {.args = {"--help"}});
  ASSERT_EQ(help.status, 0) << help.errors;
  std::vector<std::string> options = help_options(help.output);
  for (const char* option : {"-f", "--format", "-o", "--output", "-j", "--jobs", "--nodelist",
                             "--pointlist", "--bbslist", "-h", "--help", "-V", "--version", "--"}) {
    EXPECT_NE(std::find(options.begin(), options.end(), option), options.end()) << option;
  }
  std::vector<std::string> described =
      labelled_options(man_section(read_file(QUORVANE_MAN_PAGE), "OPTIONS"));
  for (const std::string& option : options) {
    EXPECT_NE(std::find(described.begin(), described.end(), option), described.end())
        << option << " has no entry under OPTIONS";
  }
}

TEST(ManPage, ExitStatusesSpanTheProgramsFailureCodes) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  const std::string statuses = man_section(page, "EXIT STATUS");
  int lowest = all_codes().front().code, highest = lowest;
  for (const CodeInfo& c : all_codes()) {
    lowest = std::min(lowest, c.code);
    highest = std::max(highest, c.code);
  }
  std::vector<std::string> lines = lines_of(statuses), labels;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == ".TP" && lines[i + 1].rfind(".B ", 0) == 0)
      labels.push_back(lines[i + 1].substr(3));
  }
  EXPECT_EQ(labels,
            (std::vector<std::string>{
                "0", "2", "3", std::to_string(lowest) + " to " + std::to_string(highest), "130"}));
  RunResult help = run_in(TempDir().path(), {.args = {"--help"}});
  EXPECT_NE(help.output.find(" " + std::to_string(lowest) + " to " + std::to_string(highest) +
                             " a failure"),
            std::string::npos)
      << help.output;
}

/// The lines between ".EX" and ".EE" of the man page, as plain text, each ending "\n".
std::string man_example(const std::string& page) {
  std::vector<std::string> lines = lines_of(page);
  std::string out;
  auto at = std::find(lines.begin(), lines.end(), ".EX");
  for (++at; at < lines.end() && *at != ".EE"; ++at) out += plain(*at) + "\n";
  return out;
}

TEST(ManPage, HoldsTheExampleProgram) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  const std::string program =
      read_file(std::string(QUORVANE_SOURCE_DIR) + "/examples/make_area.py");
  ASSERT_NE(program, "");
  EXPECT_EQ(man_example(page), program);
}

TEST(ManPage, CarriesTheVersionAndNoPlaceholder) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  EXPECT_NE(page.find(".TH QUORVANE 1 \"\" \"quorvane " QUORVANE_VERSION "\""), std::string::npos);
  for (const char* placeholder :
       {"@VERSION@", "@CODES@", "@LOCATIONS@", "@LOCATION_CAUSES@", "@EXAMPLE@"}) {
    EXPECT_EQ(page.find(placeholder), std::string::npos) << placeholder;
  }
}

}  // namespace
}  // namespace quorvane::testing
