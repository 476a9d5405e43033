/*
 * Opens the lists given, reads them into one directory and answers lookups from it. The
 * constructor opens, want() marks the systems whose entries reading is to keep, and read() fills
 * the directory, so want() has to come before read(). Until read() ends, files_ and read_ match
 * index for index; afterwards read_ holds only the lists that were read. With keep_going_ set, a
 * list's Failure goes to failures_ and that list drops out; otherwise it is thrown on.
 */
#include "driver/node_lists.h"

#include <string>

#include "nodelist/series_lookup.h"
#include "nodelist/unpacked_list.h"

namespace quorvane {
namespace {

ListedSystem row_of(std::string_view key) {
  return listed_system({.key = std::string(key)});
}

// What a list of `kind` is called in a warning: its word, a BBS list in two.
std::string_view list_kind_name(ListKind kind) {
  return kind == ListKind::kBbsList ? "BBS list" : list_kind_word(kind);
}

// A list refused for what it is (a directory, a FIFO that would hold the run) says so, not
// only that access was denied.
void say_what_it_is(const Platform& platform, const std::string& file, Failure& failure) {
  // A failure that already carries its own text keeps it, and a regular file keeps the plain
  // denial.
  if (failure.code != code::kAccessDenied || !failure.says.empty()) return;
  std::optional<FileFacts> facts = platform.look_at(file, true);
  if (!facts || facts->kind == FileKind::kRegular) return;
  failure.says = std::string(special_kind_name(facts->kind)) + "; name a node list's file";
}

}  // namespace

NodeLists::NodeLists(Platform& platform, const std::vector<NodeListFile>& files, bool keep_going)
    : keep_going_(keep_going) {
  for (const NodeListFile& given : files) {
    NodeListFile file = given;
    // Holds `file` by reference, so once the series search below replaces the path, the opener
    // takes the chosen file and not the one given.
    const OpenListFile open_file = [&platform, &file] {
      try {
        return platform.open_read(file.file, Location::kOpenNodeList);
      } catch (Failure& failure) {
        say_what_it_is(platform, file.file, failure);
        // Rethrows the same object, caught by non-const reference, so the text just added travels
        // with it.
        throw;
      }
    };
    try {
      if (file.kind != ListKind::kBbsList) {
        const FirstLineOf first_line = [&platform](const std::string& path) {
          return list_first_line(
              [&platform, &path] { return platform.open_read(path, Location::kOpenNodeList); },
              series_base_of(path));
        };
        if (std::optional<std::string> chosen =
                find_newest_of_series(platform, file.file, first_line)) {
          // The given path has to be saved before the next line overwrites it.
          file.chosen_from = file.file;
          file.file = *chosen;
        }
      }
      // A nodelist or pointlist may come in an archive; a BBS list is read as it is.
      const OpenListFile open = file.kind == ListKind::kBbsList
                                    ? open_file
                                    : open_unpacked(open_file, series_base_of(file.file));
      files_.push_back(std::make_unique<ListFiles>(
          platform, ListToRead{.kind = file.kind, .network = file.network, .file = file.file},
          open));
    } catch (const Failure& failure) {
      if (!keep_going_) throw;
      failures_.push_back(failure);
      continue;
    }
    // Reached only when files_ has gained its element, which keeps the two vectors in step when a
    // list is left out.
    read_.push_back({.file = file, .summary = {}});
  }
}

NodeLists::~NodeLists() = default;

// The split between Fido keys and network with node number must stay the same as in look_up(), or
// entries would be wanted under one form and sought under another.
void NodeLists::want(std::string_view key) {
  ListedSystem row = row_of(key);
  if (row.network == Network::kFido) {
    directory_.want_fido_key(key);
  } else {
    directory_.want_node(row.network, row.node_number);
  }
}

// Meant for a single call: the slots of files_ stay behind as null pointers. If the second of
// three lists fails with keep_going_ set, read_ ends with the first and third.
void NodeLists::read() {
  std::vector<ReadNodeList> read;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    try {
      read_[i].summary = files_[i]->read(directory_);
      read.push_back(read_[i]);
    } catch (const Failure& failure) {
      if (!keep_going_) throw;
      failures_.push_back(failure);
    }
    // Releases each list before the next is read, also after a failure that was kept.
    files_[i].reset();
  }
  read_ = std::move(read);
}

std::vector<std::string> NodeLists::warnings() const {
  std::vector<std::string> lines;
  for (const ReadNodeList& list : read_) {
    const ListSummary& s = list.summary;
    // The three groups of tests are independent, so one list can give up to three warnings.
    if (s.check == CheckValue::kWrong) {
      lines.push_back(list.file.file +
                      ": the check value does not match the list (used all the same)");
    } else if (s.check == CheckValue::kNone && s.kind == ListKind::kNodelist) {
      lines.push_back(list.file.file + ": no check value on the first line (used all the same)");
    }
    if (s.entries_read == 0) {
      const std::string_view kind = list_kind_name(s.kind);
      lines.push_back(list.file.file + ": no " + std::string(kind) + " entry read; is it a " +
                      std::string(kind) + "?");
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
  if (row.network == Network::kFido) return directory_.look_up_fido_key(row.node);
  return directory_.look_up_node(row.network, row.node_number);
}

std::optional<SystemIdentity> NodeLists::identity(const ListedSystem& row) const {
  Lookup lookup = look_up(row);
  // An empty status gives no identity at all; a status without an entry gives an identity with the
  // status alone.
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
  // The blanks are added only to text that exists: "2:141/25" may give "  Board 214125, Town",
  // while an entry with nothing to show adds nothing to the line.
  return shown.empty() ? shown : "  " + shown;
}

}  // namespace quorvane
