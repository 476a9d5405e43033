// The man page's tables of failure codes and failure locations are the program's own, and
// the README's tables hold the very same rows, so the two documents cannot disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/locations.h"
#include "support/area_builder.h"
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

/// The "| label | text | ... |" rows of the README's table whose header row is `header`.
Rows readme_rows(const std::string& readme, const std::string& header) {
  std::vector<std::string> lines = lines_of(readme);
  Rows rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != header) ++i;
  for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {
    const std::string& row = lines[i];
    std::size_t bar = row.find(" | ");
    rows.emplace_back(row.substr(2, bar - 2), row.substr(bar + 3, row.size() - bar - 5));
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

TEST(ManPage, TablesAreTheProgramsOwnAndTheReadmesRows) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  const std::string readme = read_file(std::string(QUORVANE_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(man_rows(page, "Failure codes"), code_rows());
  EXPECT_EQ(man_rows(page, "Failure locations"), location_rows());
  EXPECT_EQ(man_rows(page, "Diagnostics at particular locations"), location_cause_rows());
  EXPECT_EQ(readme_rows(readme, "| code | cause | on standard error |"),
            man_rows(page, "Failure codes"));
  EXPECT_EQ(readme_rows(readme, "| location | operation | file named |"),
            man_rows(page, "Failure locations"));
  EXPECT_EQ(readme_rows(readme, "| code at location | on standard error |"),
            man_rows(page, "Diagnostics at particular locations"));
}

/// The lines between ".EX" and ".EE" of the man page, as plain text, each ending "\n".
std::string man_example(const std::string& page) {
  std::vector<std::string> lines = lines_of(page);
  std::string out;
  auto at = std::find(lines.begin(), lines.end(), ".EX");
  for (++at; at < lines.end() && *at != ".EE"; ++at) out += plain(*at) + "\n";
  return out;
}

TEST(ManPage, HoldsTheReadmesExampleProgram) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  const std::string readme = read_file(std::string(QUORVANE_SOURCE_DIR) + "/README.md");
  std::string example = man_example(page);
  ASSERT_NE(example, "");
  EXPECT_NE(readme.find("```python\n" + example + "```\n"), std::string::npos) << example;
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
