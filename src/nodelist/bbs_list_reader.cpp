/*
 * Gathers the lines of one BBS list entry until its quoted name is complete, then offers the entry
 * to the directory. read_line joins the lines in entry_, and after each one read_entry parses the
 * joined text again from its `@`, so no parse state is carried from line to line. A nonzero
 * entry_line_ means an entry is open; finishing or skipping it sets the field back to 0.
 */
#include "nodelist/bbs_list_reader.h"

#include <optional>

#include "nodelist/fido_address.h"

namespace quorvane {
namespace {

enum class Parse { kWhole, kBroken, kUnfinished };

struct BbsEntry {
  std::uint16_t node = 0;
  ListEntry entry;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The word of `text` at `at` up to the next blank, `at` moved past it.
std::string_view take_word(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && !is_blank(text[at])) ++at;
  return text.substr(start, at - start);
}

// The fields of an entry `@NODE ...`: whole once its name's closing quote is met.
Parse parse_entry(std::string_view text, BbsEntry& out) {
  std::size_t at = 1;
  // `@` followed at once by a blank gives an empty word, which is no number, so the entry is
  // broken.
  std::optional<std::uint16_t> node = read_address_number(take_word(text, at));
  if (!node) return Parse::kBroken;
  out.node = *node;
  while (true) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at == text.size()) return Parse::kUnfinished;
    char lead = text[at];
    if (lead == '"' || lead == '[') {
      // Searched for in the whole text, not word by word, since a name or a bracketed text may
      // hold blanks.
      std::size_t close = text.find(lead == '"' ? '"' : ']', at + 1);
      if (close == std::string_view::npos) return Parse::kUnfinished;
      if (lead == '"') {
        out.entry.name = text.substr(at + 1, close - at - 1);
        return Parse::kWhole;
      }
      at = close + 1;
    } else {
      std::string_view word = take_word(text, at);
      if (lead == '*') out.entry.phone = word.substr(1);
    }
  }
}

}  // namespace

BbsListReader::BbsListReader(Directory& directory, Network network)
    : ListReader(ListKind::kBbsList, directory, false), network_(network) {
  directory.note_list(ListKind::kBbsList, network);
}

void BbsListReader::read_line(std::uint64_t number, std::string_view line) {
  bool starts_entry = line.front() == '@';
  if (entry_line_ != 0 && (starts_entry || line.front() == '~')) {
    skip(entry_line_);  // cut off by what follows before its name
    entry_line_ = 0;
  }
  if (entry_line_ == 0 && !starts_entry) return;
  if (entry_line_ == 0) {
    entry_line_ = number;
    entry_.assign(line);
  } else if (entry_.size() + 1 + line.size() > kMaxLineBytes) {
    // With no entry open, its remaining lines are passed over up to the next `@`.
    skip(entry_line_);
    entry_line_ = 0;
    return;
  } else {
    entry_ += ' ';
    entry_ += line;
  }
  read_entry();
}

void BbsListReader::read_entry() {
  BbsEntry parsed;
  Parse parse = parse_entry(entry_, parsed);
  if (parse == Parse::kUnfinished) return;
  if (parse == Parse::kBroken) {
    skip(entry_line_);
  } else {
    // Counted as read even when the directory does not keep it.
    count_read();
    if (directory_.wants(network_, parsed.node) &&
        directory_.hold(network_, parsed.node, std::move(parsed.entry))) {
      count_held();
    }
  }
  entry_line_ = 0;
}

void BbsListReader::read_end() {
  if (entry_line_ != 0) skip(entry_line_);
  entry_line_ = 0;
}

}  // namespace quorvane
