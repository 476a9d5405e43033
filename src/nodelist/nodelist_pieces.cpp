/*
 * Lines are passed over by searching for their ends, and to_read decides from a line's first byte
 * whether read_line gets it. Keyword lines move the walk; a plain line is wanted only once a
 * target offset is reached, and then opens a piece with a copy of the walk. finish() must follow
 * the last feed() to read a line without an LF. Once the pieces are read, hand_over_pieces joins
 * their results in list order.
 */
#include "nodelist/nodelist_pieces.h"

#include <algorithm>

namespace quorvane {

namespace {

// As ListReader keeps of a line: enough to tell one too long, with or without its CR.
constexpr std::size_t kKeptBytes = ListReader::kMaxLineBytes + 2;

}  // namespace

NodelistPieces::NodelistPieces(std::uint64_t size, unsigned pieces) {
  pieces_.push_back({});
  // 1000 bytes in 4 pieces give the targets 250, 500 and 750.
  for (unsigned i = 1; i < pieces; ++i) targets_.push_back(size * i / pieces);
}

bool NodelistPieces::to_read(char first) const {
  if (first == ';') return false;
  if (first != ',') return true;  // a keyword line, or an empty one
  return next_ < targets_.size() && line_start_ >= targets_[next_];
}

void NodelistPieces::keep(std::string_view part) {
  pending_.append(part.substr(0, kKeptBytes - std::min(pending_.size(), kKeptBytes)));
}

void NodelistPieces::feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (at_line_start_) {
      at_line_start_ = false;
      line_start_ = fed_ + at;
      ++lines_;
      reading_ = to_read(bytes[at]);
      pending_.clear();
    }
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) {
      if (reading_) keep(bytes.substr(at));
      break;
    }
    // Nothing pending means the whole line lies in these bytes, so it is read without a copy.
    if (reading_ && pending_.empty()) {
      read_line(bytes.substr(at, end - at));
    } else if (reading_) {
      keep(bytes.substr(at, end - at));
      read_line(pending_);
    }
    at = end + 1;
    at_line_start_ = true;
  }
  fed_ += bytes.size();
}

void NodelistPieces::finish() {
  if (at_line_start_ || !reading_) return;
  if (!pending_.empty() && pending_.back() == '\x1a') pending_.pop_back();
  read_line(pending_);
}

void NodelistPieces::read_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.size() > ListReader::kMaxLineBytes || line.front() == ';') return;
  const bool plain = line.front() == ',';
  std::optional<DataLine> data = read_data_line(line);
  if (!data) return;
  if (plain) {
    // A piece begins at a node line that the walk places: its own line sets the node.
    if (data->keyword != Keyword::kNone || !walk_.zone || !walk_.net) return;
    pieces_.push_back({.offset = line_start_, .first_line = lines_, .walk = walk_});
    while (next_ < targets_.size() && targets_[next_] <= line_start_) ++next_;
    return;
  }
  walk_.step(*data);
}

ListSummary hand_over_pieces(Directory& directory, std::span<const ListSummary> summaries,
                             std::span<const HeldEntries> held) {
  ListSummary summary = summaries.front();
  summary.skipped_lines = 0;
  summary.first_skipped_line = 0;
  summary.entries_held = 0;
  summary.entries_read = 0;
  for (const ListSummary& piece : summaries) {
    summary.entries_read += piece.entries_read;
    // Overwritten until a piece with skipped lines has been added, so the earliest such piece sets
    // it.
    if (summary.skipped_lines == 0) summary.first_skipped_line = piece.first_skipped_line;
    summary.skipped_lines += piece.skipped_lines;
  }
  for (const HeldEntries& piece : held) {
    for (const auto& [address, entry] : piece.entries) {
      // Counts only what the directory takes, as an address may stand in two pieces.
      if (directory.hold(address, entry)) ++summary.entries_held;
    }
  }
  return summary;
}

}  // namespace quorvane
