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
/// about equal length; fed the whole list in pieces of any size. It reads only the lines
/// that move the zone or the net (the keyword lines) and the one line where each piece
/// begins; the others it passes over at the speed of a search for their line ends. It keeps
/// no entry and no line but the one being read.
class NodelistPieces {
 public:
  NodelistPieces(std::uint64_t size, unsigned pieces);

  void feed(std::string_view bytes);
  void finish();
  /// The pieces, the first at the list's start; one alone when the list is too short or
  /// holds no line to cut at.
  const std::vector<NodelistPiece>& pieces() const { return pieces_; }
  /// The byte before which piece `j` (from 1) of the cut does not begin, known before the
  /// list is fed: a reader of the piece may pass over the bytes before it at once.
  std::uint64_t earliest(std::size_t j) const { return targets_[j - 1]; }

 private:
  // Whether the line beginning with `first` is to be read.
  bool to_read(char first) const;
  // Reads a whole line as a ListReader gives it (its CR cut, overlong and empty ones passed).
  void read_line(std::string_view line);
  void keep(std::string_view part);

  std::vector<std::uint64_t> targets_;  // the offsets past which the next pieces begin
  std::size_t next_ = 0;                // the next target
  std::vector<NodelistPiece> pieces_;
  NodelistWalk walk_;  // its zone and net, moved by the keyword lines alone
  std::uint64_t fed_ = 0;
  std::uint64_t lines_ = 0;       // the number of the line being passed
  std::uint64_t line_start_ = 0;  // where it begins
  bool at_line_start_ = true;
  bool reading_ = false;  // the line being passed is to be read
  std::string pending_;   // its start, when an earlier piece of the list held it
};

/// What reading the pieces came to: `summaries` and `held` of the pieces in order (the first
/// piece's summary carries the list's day number and check value). Hands the entries to
/// `directory` in order, the first in the list winning.
ListSummary hand_over_pieces(Directory& directory, std::span<const ListSummary> summaries,
                             std::span<const HeldEntries> held);

}  // namespace quorvane
