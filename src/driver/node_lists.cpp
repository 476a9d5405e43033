#include "driver/node_lists.h"

#include "nodelist/bbs_list_reader.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/pointlist_reader.h"
#include "text/number_read.h"

namespace quorvane {
namespace {

std::unique_ptr<ListReader> reader_of(const NodeListFile& file, Directory& directory) {
  switch (file.kind) {
    case ListKind::kNodelist:
      return std::make_unique<NodelistReader>(directory);
    case ListKind::kPointlist:
      return std::make_unique<PointlistReader>(directory);
    case ListKind::kBbsList:
      break;
  }
  return std::make_unique<BbsListReader>(directory, file.network);
}

// Feeds the whole of `file` to `reader`, a piece at a time.
void feed_file(File& file, ListReader& reader) {
  std::string buffer(std::size_t{1} << 16, '\0');
  while (std::size_t got = file.read(buffer.data(), buffer.size(), Location::kReadNodeList)) {
    reader.feed(std::string_view(buffer).substr(0, got));
  }
}

// The network of a key that is no FidoAddress, and its node number, as its row shows them.
struct NumberedNode {
  NumberedNetwork network;
  double node;
};

ListedSystem row_of(std::string_view key) {
  return listed_system({.key = std::string(key)});
}

std::optional<NumberedNode> numbered_node(const ListedSystem& row) {
  double node = read_number(row.node);
  switch (row.network) {
    case Network::kFido:
      return std::nullopt;
    case Network::kVirtualNet:
      return NumberedNode{NumberedNetwork::kVirtualNet, node};
    case Network::kWwivNet:
      return NumberedNode{NumberedNetwork::kWwivNet, node};
    case Network::kWwivLink:
      break;
  }
  return NumberedNode{NumberedNetwork::kWwivLink, node};
}

}  // namespace

NodeLists::NodeLists(Platform& platform, const std::vector<NodeListFile>& files) {
  for (const NodeListFile& file : files) {
    try {
      open_.push_back(platform.open_read(file.file, Location::kOpenNodeList));
    } catch (const Failure& failure) {
      throw NodeListFailure{failure, file.file};
    }
    read_.push_back({.file = file, .summary = {}});
  }
}

void NodeLists::want(std::string_view key) {
  if (std::optional<NumberedNode> node = numbered_node(row_of(key))) {
    directory_.want_node(node->network, node->node);
  } else {
    directory_.want_fido_key(key);
  }
}

void NodeLists::read() {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    std::unique_ptr<ListReader> reader = reader_of(read_[i].file, directory_);
    try {
      feed_file(*open_[i], *reader);
      open_[i]->close(Location::kReadNodeList);
    } catch (const Failure& failure) {
      throw NodeListFailure{failure, read_[i].file.file};
    }
    open_[i].reset();
    read_[i].summary = reader->finish();
  }
}

std::vector<std::string> NodeLists::warnings() const {
  std::vector<std::string> lines;
  for (const ReadNodeList& list : read_) {
    const ListSummary& s = list.summary;
    if (s.check == CheckValue::kWrong) {
      lines.push_back(list.file.file +
                      ": the check value does not match the list (used all the same)");
    } else if (s.check == CheckValue::kNone && s.kind == ListKind::kNodelist) {
      lines.push_back(list.file.file + ": no check value on the first line (used all the same)");
    }
    if (s.skipped_lines != 0) {
      lines.push_back(list.file.file + ": " + std::to_string(s.skipped_lines) +
                      (s.skipped_lines == 1 ? " line" : " lines") +
                      " skipped that did not parse, the first at line " +
                      std::to_string(s.first_skipped_line));
    }
  }
  return lines;
}

Lookup NodeLists::look_up(std::string_view key) const {
  return look_up(row_of(key));
}

Lookup NodeLists::look_up(const ListedSystem& row) const {
  if (std::optional<NumberedNode> node = numbered_node(row)) {
    return directory_.look_up_node(node->network, node->node);
  }
  return directory_.look_up_fido_key(row.node);
}

std::optional<SystemIdentity> NodeLists::identity(const ListedSystem& row) const {
  Lookup lookup = look_up(row);
  if (lookup.status.empty()) return std::nullopt;
  SystemIdentity identity;
  identity.status = lookup.status;
  if (lookup.entry != nullptr) {
    identity.name = lookup.entry->name;
    identity.location = lookup.entry->location;
    identity.sysop = lookup.entry->sysop;
  }
  return identity;
}

std::string NodeLists::suffix(std::string_view key) const {
  Lookup lookup = look_up(key);
  if (lookup.entry == nullptr) return {};
  std::string shown = name_and_location(*lookup.entry);
  return shown.empty() ? shown : "  " + shown;
}

}  // namespace quorvane
