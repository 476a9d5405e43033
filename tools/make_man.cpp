// make_man TEMPLATE VERSION EXAMPLE: prints the man page quorvane.1 from its template, with
// the version for "@VERSION@" and the tables of failure codes ("@CODES@"), failure locations
// ("@LOCATIONS@") and the diagnostics' words for particular locations ("@LOCATION_CAUSES@"), in
// ascending order, taken from the program's own lists, so the page always says what the
// program does; "@EXAMPLE@" is the example program EXAMPLE (examples/make_area.py, which a test
// runs), whole. Built on the host and run by the build.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/locations.h"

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

/// One entry of a table: what it is sorted by, its label in bold, and its lines of text;
/// lines after the first are set in italics on lines of their own.
struct Row {
  std::pair<unsigned, unsigned> order;
  std::string label;
  std::vector<std::string_view> lines;
  bool operator<(const Row& other) const { return order < other.order; }
};

/// A table in ascending order: each label in bold, its text indented below.
void table(std::ostream& out, std::vector<Row> rows) {
  std::sort(rows.begin(), rows.end());
  for (const Row& row : rows) {
    out << ".TP\n.B " << row.label << '\n' << roff_text(row.lines.front()) << '\n';
    for (std::size_t i = 1; i < row.lines.size(); ++i) {
      out << ".br\n\\fI" << roff_text(row.lines[i]) << "\\fR\n";
    }
  }
}

void codes(std::ostream& out) {
  std::vector<Row> rows;
  for (const quorvane::CodeInfo& c : quorvane::all_codes()) {
    unsigned code = static_cast<unsigned>(c.code);
    rows.push_back({{code, 0}, std::to_string(code), {c.cause, c.says}});
  }
  table(out, rows);
}

void locations(std::ostream& out) {
  std::vector<Row> rows;
  for (const quorvane::LocationInfo& s : quorvane::all_locations()) {
    unsigned location = static_cast<unsigned>(s.location);
    rows.push_back({{location, 0}, std::to_string(location), {s.what, s.concerns}});
  }
  table(out, rows);
}

void location_causes(std::ostream& out) {
  std::vector<Row> rows;
  for (const quorvane::LocationCause& c : quorvane::all_location_causes()) {
    unsigned code = static_cast<unsigned>(c.code), location = static_cast<unsigned>(c.location);
    rows.push_back(
        {{code, location}, std::to_string(code) + " at " + std::to_string(location), {c.says}});
  }
  table(out, rows);
}

/// The lines read from `in`, as roff input text; false when there is none.
bool example(std::istream& in, std::ostream& out) {
  bool found = false;
  for (std::string line; std::getline(in, line); found = true) out << roff_text(line) << '\n';
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_man TEMPLATE VERSION EXAMPLE\n";
    return 2;
  }
  std::ifstream in(argv[1]), program(argv[3]);
  if (!in || !program) {
    std::cerr << "make_man: cannot read " << (in ? argv[3] : argv[1]) << '\n';
    return 1;
  }
  for (std::string line; std::getline(in, line);) {
    if (line == "@CODES@") {
      codes(std::cout);
    } else if (line == "@LOCATIONS@") {
      locations(std::cout);
    } else if (line == "@LOCATION_CAUSES@") {
      location_causes(std::cout);
    } else if (line == "@EXAMPLE@") {
      if (!example(program, std::cout)) {
        std::cerr << "make_man: " << argv[3] << " is empty\n";
        return 1;
      }
    } else {
      for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;) {
        line.replace(at, 9, argv[2]);
      }
      std::cout << line << '\n';
    }
  }
  return std::cout.flush() ? 0 : 1;
}
