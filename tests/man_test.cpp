// The man page's tables of failure codes and failure locations are the program's own, and
// the README's tables hold the very same rows, so the two documents cannot disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/sites.h"
#include "support/area_builder.h"

namespace quorvane::testing {
namespace {

using Rows = std::vector<std::pair<unsigned, std::string>>;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// Roff input text back as plain text: "\-" is "-", "\e" a backslash, "\&" nothing.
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
    if (next != '-' && next != 'e' && next != '&') out += std::string("\\") + next;
  }
  return out;
}

/// The ".TP / .B number / text" entries of the man page's subsection `title`.
Rows man_rows(const std::string& page, const std::string& title) {
  std::vector<std::string> lines = lines_of(page);
  Rows rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != ".SS " + title) ++i;
  for (++i; i + 2 < lines.size() && lines[i] == ".TP"; i += 3) {
    EXPECT_EQ(lines[i + 1].rfind(".B ", 0), 0u) << lines[i + 1];
    rows.emplace_back(std::stoul(lines[i + 1].substr(3)), plain(lines[i + 2]));
  }
  return rows;
}

/// The "| number | text |" rows of the README's table whose header row is `header`.
Rows readme_rows(const std::string& readme, const std::string& header) {
  std::vector<std::string> lines = lines_of(readme);
  Rows rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != header) ++i;
  for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {
    const std::string& row = lines[i];
    std::size_t bar = row.find(" | ");
    rows.emplace_back(std::stoul(row.substr(2, bar - 2)),
                      row.substr(bar + 3, row.size() - bar - 5));
  }
  return rows;
}

/// The program's table of failure codes, in ascending order.
Rows code_rows() {
  Rows rows;
  for (const CodeInfo& c : all_codes()) rows.emplace_back(c.code, std::string(c.cause));
  std::sort(rows.begin(), rows.end());
  return rows;
}

/// The program's table of failure locations, in ascending order.
Rows site_rows() {
  Rows rows;
  for (const SiteInfo& s : all_sites()) {
    rows.emplace_back(static_cast<unsigned>(s.site), std::string(s.what));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST(ManPage, TablesAreTheProgramsOwnAndTheReadmesRows) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  const std::string readme = read_file(std::string(QUORVANE_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(man_rows(page, "Failure codes"), code_rows());
  EXPECT_EQ(man_rows(page, "Failure locations"), site_rows());
  EXPECT_EQ(readme_rows(readme, "| code | cause |"), man_rows(page, "Failure codes"));
  EXPECT_EQ(readme_rows(readme, "| location | operation |"), man_rows(page, "Failure locations"));
}

TEST(ManPage, CarriesTheVersionAndNoPlaceholder) {
  const std::string page = read_file(QUORVANE_MAN_PAGE);
  EXPECT_NE(page.find(".TH QUORVANE 1 \"\" \"quorvane " QUORVANE_VERSION "\""), std::string::npos);
  for (const char* placeholder : {"@VERSION@", "@CODES@", "@SITES@"}) {
    EXPECT_EQ(page.find(placeholder), std::string::npos) << placeholder;
  }
}

}  // namespace
}  // namespace quorvane::testing
