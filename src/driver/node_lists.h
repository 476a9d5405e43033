// The node lists of a run (--nodelist, --pointlist, --bbslist): opened before anything is
// written, read once the areas' systems are known so that only their entries are kept, and
// the lookup of each system, as report lines, table columns and JSON fields show it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "driver/command_line.h"
#include "listing/listed_system.h"
#include "nodelist/directory.h"
#include "nodelist/list_files.h"
#include "platform/platform.h"

namespace quorvane {

/// One list as read.
struct ReadNodeList {
  NodeListFile file;
  ListSummary summary;
};

class NodeLists {
 public:
  /// Opens every list in the order given; a list that cannot be opened throws a Failure at
  /// 450 that names the file as its option named it. From then on the passes of each list
  /// (list_files.h) run beside the caller's scan of the areas, on threads that the platform
  /// starts (in read() itself when it starts none).
  /// With `keep_going`, a list that cannot be opened or read is left out instead, its
  /// failure kept (failures()), and the run goes on without it.
  NodeLists(Platform& platform, const std::vector<NodeListFile>& files, bool keep_going = false);
  ~NodeLists();
  NodeLists(const NodeLists&) = delete;
  NodeLists& operator=(const NodeLists&) = delete;

  /// Wants the system of the origin key `key`, so that reading keeps its entry.
  void want(std::string_view key);
  /// Reads every list, first to last, and closes it; the first list holding a system wins.
  /// A read that fails throws a Failure at 451 that names the file.
  void read();

  /// The warnings of the lists read, one line each without the program's name: a check value
  /// that does not match (or a nodelist without one), a list from which no entry was read
  /// (likely no list of its kind), lines skipped.
  std::vector<std::string> warnings() const;
  const std::vector<ReadNodeList>& lists() const { return read_; }
  /// The failures of the lists left out (with keep_going), each naming its file.
  const std::vector<Failure>& failures() const { return failures_; }

  /// What the lists say of the system of `key`, or of a list's row.
  Lookup look_up(std::string_view key) const;
  Lookup look_up(const ListedSystem& row) const;
  /// The lookup as a list's row shows it; nullopt when no list of its network was given.
  std::optional<SystemIdentity> identity(const ListedSystem& row) const;
  /// What a report line of a system that was found gains: two blanks and `NAME, LOCATION`
  /// (or `NAME`), in the list's bytes; empty for a system not found.
  std::string suffix(std::string_view key) const;

 private:
  Directory directory_;
  std::vector<std::unique_ptr<ListFiles>> files_;  // one for each list, until it is read
  std::vector<ReadNodeList> read_;
  bool keep_going_ = false;
  std::vector<Failure> failures_;
};

}  // namespace quorvane
