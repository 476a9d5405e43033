/*
 * Files the points of a pointlist in the directory: a Boss line sets boss_, and each point line
 * after it takes zone, net and node from there and only the point number from itself.
 */
#include "nodelist/pointlist_reader.h"

#include "nodelist/data_line.h"
#include "text/split.h"

namespace quorvane {

PointlistReader::PointlistReader(Directory& directory)
    : ListReader(ListKind::kPointlist, directory, true) {
  directory.note_list(ListKind::kPointlist);
}

bool PointlistReader::read_boss(std::string_view line) {
  std::size_t comma = line.find(',');
  if (comma == std::string_view::npos || !equal_folded(line.substr(0, comma), "Boss")) {
    return false;
  }
  std::string_view address = line.substr(comma + 1);
  // `2:240/5@fidonet` is read as `2:240/5`. An address that does not parse empties boss_, so the
  // points below it are skipped instead of going to the boss before.
  boss_ = read_fido_address(address.substr(0, address.find_first_of(",@")));
  if (boss_) boss_ = boss_->boss();
  return true;
}

void PointlistReader::read_line(std::uint64_t number, std::string_view line) {
  if (line.front() == ';') return;
  if (read_boss(line)) {
    if (!boss_) skip(number);
    return;
  }
  std::optional<DataLine> data = read_data_line(line);
  bool point = data && (data->keyword == Keyword::kNone || data->keyword == Keyword::kPoint ||
                        data->keyword == Keyword::kPvt || data->keyword == Keyword::kHold ||
                        data->keyword == Keyword::kDown);
  if (!point || !boss_ || data->number == 0) return skip(number);
  count_read();
  FidoAddress address{boss_->zone, boss_->net, boss_->node, data->number};
  // An entry counts as held only when it is wanted and hold() accepts it.
  if (directory_.wants(address) && directory_.hold(address, entry_of(*data))) count_held();
}

}  // namespace quorvane
