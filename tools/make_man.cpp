// make_man TEMPLATE VERSION: prints the man page quorvane.1 from its template, with the
// version for "@VERSION@" and the tables of failure codes ("@CODES@") and failure locations
// ("@SITES@"), in ascending order, taken from the program's own lists, so the page always says what
// the program does. Built on the host and run by the build.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/sites.h"

namespace {

/// `text` as roff input text: backslashes and minus signs escaped, a leading "." or "'"
/// kept from being read as a request.
std::string roff_text(std::string_view text) {
  std::string out;
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

using Rows = std::vector<std::pair<unsigned, std::string_view>>;

/// A table in ascending order of its numbers: each number in bold, its text indented below.
void table(std::ostream& out, Rows rows) {
  std::sort(rows.begin(), rows.end());
  for (const auto& [number, text] : rows)
    out << ".TP\n.B " << number << '\n' << roff_text(text) << '\n';
}

void codes(std::ostream& out) {
  Rows rows;
  for (const quorvane::CodeInfo& c : quorvane::all_codes()) {
    rows.emplace_back(static_cast<unsigned>(c.code), c.cause);
  }
  table(out, rows);
}

void sites(std::ostream& out) {
  Rows rows;
  for (const quorvane::SiteInfo& s : quorvane::all_sites()) {
    rows.emplace_back(static_cast<unsigned>(s.site), s.what);
  }
  table(out, rows);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_man TEMPLATE VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_man: cannot read " << argv[1] << '\n';
    return 1;
  }
  for (std::string line; std::getline(in, line);) {
    if (line == "@CODES@") {
      codes(std::cout);
    } else if (line == "@SITES@") {
      sites(std::cout);
    } else {
      for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;) {
        line.replace(at, 9, argv[2]);
      }
      std::cout << line << '\n';
    }
  }
  return std::cout.flush() ? 0 : 1;
}
