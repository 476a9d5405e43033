#include "nodelist/nodelist_reader.h"

#include "nodelist/data_line.h"

namespace quorvane {

NodelistReader::NodelistReader(Directory& directory)
    : ListReader(ListKind::kNodelist, directory, true) {
  directory.note_list(ListKind::kNodelist);
}

std::optional<FidoAddress> NodelistReader::walk(const DataLine& line) {
  switch (line.keyword) {
    case Keyword::kZone:
      zone_ = net_ = line.number;
      return node_ = FidoAddress{line.number, line.number, 0, 0};
    case Keyword::kRegion:
    case Keyword::kHost:
      if (!zone_) return std::nullopt;
      net_ = line.number;
      return node_ = FidoAddress{*zone_, line.number, 0, 0};
    case Keyword::kPoint:
      if (!node_ || line.number == 0) return std::nullopt;
      return FidoAddress{node_->zone, node_->net, node_->node, line.number};
    case Keyword::kBoss:
      return std::nullopt;
    default:
      if (!zone_ || !net_) return std::nullopt;
      return node_ = FidoAddress{*zone_, *net_, line.number, 0};
  }
}

void NodelistReader::read_line(std::uint64_t number, std::string_view line) {
  if (line.front() == ';') return;
  std::optional<DataLine> data = read_data_line(line);
  std::optional<FidoAddress> address = data ? walk(*data) : std::nullopt;
  if (!address) return skip(number);
  if (directory_.wants(*address) && directory_.hold(*address, entry_of(*data))) count_held();
}

}  // namespace quorvane
