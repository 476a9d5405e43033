// The FidoNet distribution nodelist (FTS-5000), read as a walk with state: `Zone,N` sets the
// zone and is node N:N/0; `Region,N` and `Host,N` set the net and are its node 0; any other
// data line is node `number` of the current net; a `Point,N` line after a node is point N of
// it. Lines beginning with `;` are comments; a data line met before its zone (or net) is
// known, or one that does not parse, is skipped.
#pragma once

#include <optional>

#include "nodelist/list_reader.h"

namespace quorvane {

class NodelistReader : public ListReader {
 public:
  explicit NodelistReader(Directory& directory);

 private:
  void read_line(std::uint64_t number, std::string_view line) override;
  /// The address of a node line, and the walk's state moved on by it.
  std::optional<FidoAddress> walk(const struct DataLine& line);

  std::optional<std::uint16_t> zone_;
  std::optional<std::uint16_t> net_;
  std::optional<FidoAddress> node_;  // the last node, whose points follow it
};

}  // namespace quorvane
