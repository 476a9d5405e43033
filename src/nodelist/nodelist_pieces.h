// A large nodelist read in pieces at once. A first pass over the list (made beside the
// areas' scan, since it needs no system wanted) works out the check value and cuts the list
// into pieces at plain node lines, noting the walk's zone and net where each begins; the
// pieces are then read at once, each keeping its entries apart, and their entries and skipped
// lines handed over in the list's order: the lookup is the one a single reader gives.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "nodelist/nodelist_reader.h"

namespace quorvane {

/// Where a piece begins: its first byte, its first line's number, the walk's state there.
struct NodelistPiece {
  std::uint64_t offset = 0;
  std::uint64_t first_line = 1;
  NodelistWalk walk;
};

/// The first pass over a nodelist of `size` bytes, to be cut into up to `pieces` pieces of
/// about equal length; fed the whole list as a ListReader is. It keeps no entry.
class NodelistPieces : public ListReader {
 public:
  NodelistPieces(Directory& directory, std::uint64_t size, unsigned pieces);

  /// The pieces, the first at the list's start; one alone when the list is too short or
  /// holds no line to cut at.
  const std::vector<NodelistPiece>& pieces() const { return pieces_; }
  /// The list's check value as worked out over the bytes fed (finish() first).
  std::uint16_t check_value() const { return own_check_value(); }

 private:
  void read_line(std::uint64_t number, std::string_view line) override;

  std::vector<std::uint64_t> targets_;  // the offsets past which the next pieces begin
  std::size_t next_ = 0;                // the next target
  std::vector<NodelistPiece> pieces_;
  NodelistWalk walk_;  // its zone and net, moved by the keyword lines alone
};

/// What reading the pieces came to: `summaries` and `held` of the pieces in order (the first
/// piece's summary carries the list's day number and check value). Hands the entries to
/// `directory` in order, the first in the list winning.
ListSummary hand_over_pieces(Directory& directory, std::span<const ListSummary> summaries,
                             std::span<const HeldEntries> held);

}  // namespace quorvane
