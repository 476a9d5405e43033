/*
 * Each line goes through NodelistWalk::step, which turns its keyword and number into a full
 * address from the zone, net and node of earlier lines. Wanted entries then go to the directory,
 * or to held_ when the reader was given one.
 */
#include "nodelist/nodelist_reader.h"

#include "nodelist/data_line.h"

namespace quorvane {

NodelistReader::NodelistReader(Directory& directory, NodelistWalk walk, HeldEntries* held)
    : ListReader(ListKind::kNodelist, directory, true), walk_(walk), held_(held) {
  directory.note_list(ListKind::kNodelist);
}

std::optional<FidoAddress> NodelistWalk::step(const DataLine& line) {
  switch (line.keyword) {
    case Keyword::kZone:
      zone = net = line.number;
      return node = FidoAddress{line.number, line.number, 0, 0};
    case Keyword::kRegion:
    case Keyword::kHost:
      if (!zone) return std::nullopt;
      net = line.number;
      return node = FidoAddress{*zone, line.number, 0, 0};
    case Keyword::kPoint:
      // A point leaves the node as it is, so several can follow one node: after 2:5/7, Point 1 is
      // 2:5/7.1.
      if (!node || line.number == 0) return std::nullopt;
      return FidoAddress{node->zone, node->net, node->node, line.number};
    case Keyword::kBoss:
      return std::nullopt;
    default:
      if (!zone || !net) return std::nullopt;
      return node = FidoAddress{*zone, *net, line.number, 0};
  }
}

void NodelistReader::read_line(std::uint64_t number, std::string_view line) {
  if (line.front() == ';') return;
  std::optional<DataLine> data = read_data_line(line);
  // The walk steps before the directory is asked, since unwanted lines move it too.
  std::optional<FidoAddress> address = data ? walk_.step(*data) : std::nullopt;
  if (!address) return skip(number);
  count_read();
  if (!directory_.wants(*address)) return;
  if (!held_) {
    // Within held_, the first entry of an address stays.
    if (directory_.hold(*address, entry_of(*data))) count_held();
  } else if (held_->addresses.insert(address->packed()).second) {
    held_->entries.emplace_back(*address, entry_of(*data));
  }
}

}  // namespace quorvane
