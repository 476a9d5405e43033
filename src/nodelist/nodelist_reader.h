// The FidoNet distribution nodelist (FTS-5000), read as a walk with state: `Zone,N` sets the
// zone and is node N:N/0; `Region,N` and `Host,N` set the net and are its node 0; any other
// data line is node `number` of the current net; a `Point,N` line after a node is point N of
// it. Lines beginning with `;` are comments; a data line met before its zone (or net) is
// known, or one that does not parse, is skipped.
#pragma once

#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "nodelist/data_line.h"
#include "nodelist/list_reader.h"

namespace quorvane {

/// The state of the walk: the current zone and net, and the last node, whose points follow.
struct NodelistWalk {
  std::optional<std::uint16_t> zone;
  std::optional<std::uint16_t> net;
  std::optional<FidoAddress> node;

  /// The address of a data line, the state moved on by it; nullopt for a line the walk
  /// cannot place (before its zone or net, a point before any node, point 0, `Boss`).
  std::optional<FidoAddress> step(const DataLine& line);
};

/// The entries that a piece of a list, read beside other pieces, found for the directory:
/// handed to it in the pieces' order afterwards, so that the first in the list still wins.
struct HeldEntries {
  std::vector<std::pair<FidoAddress, ListEntry>> entries;
  std::unordered_set<std::uint64_t> addresses;  // of `entries`: each address once
};

class NodelistReader : public ListReader {
 public:
  /// A reader of a whole nodelist, or, with `held`, of a piece of one that begins in the
  /// state `walk` and keeps its entries in `held` instead of the directory (which it then
  /// only reads, so that pieces may be read at once).
  explicit NodelistReader(Directory& directory, NodelistWalk walk = {},
                          HeldEntries* held = nullptr);

 private:
  void read_line(std::uint64_t number, std::string_view line) override;

  NodelistWalk walk_;
  HeldEntries* held_;
};

}  // namespace quorvane
