#include "nodelist/nodelist_pieces.h"

namespace quorvane {

NodelistPieces::NodelistPieces(Directory& directory, std::uint64_t size, unsigned pieces)
    : ListReader(ListKind::kNodelist, directory, true) {
  pieces_.push_back({});
  for (unsigned i = 1; i < pieces; ++i) targets_.push_back(size * i / pieces);
}

void NodelistPieces::read_line(std::uint64_t number, std::string_view line) {
  if (line.front() == ';') return;
  const bool plain = line.front() == ',';
  const bool at_target = next_ < targets_.size() && line_start() >= targets_[next_];
  if (plain && !at_target) return;  // a plain node line moves neither zone nor net
  std::optional<DataLine> data = read_data_line(line);
  if (!data) return;
  if (plain) {
    // A piece begins at a node line that the walk places: its own line sets the node.
    if (data->keyword != Keyword::kNone || !walk_.zone || !walk_.net) return;
    pieces_.push_back({.offset = line_start(), .first_line = number, .walk = walk_});
    while (next_ < targets_.size() && targets_[next_] <= line_start()) ++next_;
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
  for (const ListSummary& piece : summaries) {
    if (summary.skipped_lines == 0) summary.first_skipped_line = piece.first_skipped_line;
    summary.skipped_lines += piece.skipped_lines;
  }
  for (const HeldEntries& piece : held) {
    for (const auto& [address, entry] : piece.entries) {
      if (directory.hold(address, entry)) ++summary.entries_held;
    }
  }
  return summary;
}

}  // namespace quorvane
