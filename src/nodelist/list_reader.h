// What the three list readers share: a list is fed in pieces of any size and cut into lines
// (CR LF or LF ends a line; an EOF byte at the very end is no line), none longer than
// kMaxLineBytes kept; the first line's day number and check value are read and the check
// value worked out as the bytes pass; lines that do not parse are counted. Nothing of the
// list is kept but the line being read and the entries the directory wants.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nodelist/directory.h"
#include "nodelist/list_check.h"
#include "nodelist/list_entry.h"

namespace quorvane {

class ListReader {
 public:
  /// Lines longer than this are skipped; a list's lines are far shorter.
  static constexpr std::size_t kMaxLineBytes = 1024;

  virtual ~ListReader() = default;
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;

  /// Reads the next piece of the list.
  void feed(std::string_view bytes);
  /// Leaves the check value to the caller, who works it out beside the reading (a
  /// RunningCheck fed the same bytes) and hands it to finish().
  void check_apart() { check_apart_ = true; }
  /// Reads a piece of a list that begins at line `first_line` (a line start): the lines
  /// are numbered from it, and none is read as the list's first line.
  void start_at(std::uint64_t first_line) { lines_ = first_line - 1; }
  /// Reads the end of the list and gives what reading it came to; `check_value` is the one
  /// worked out apart, after check_apart().
  ListSummary finish(std::uint16_t check_value = 0);

 protected:
  /// A reader that holds the entries `directory` wants; `checked`: the first line may carry
  /// a day number and check value.
  ListReader(ListKind kind, Directory& directory, bool checked);

  /// One non-empty line of the list, its line end cut off; `number` counts from 1.
  virtual void read_line(std::uint64_t number, std::string_view line) = 0;
  /// The list has ended.
  virtual void read_end() {}
  /// Counts line `number` as one that does not parse.
  void skip(std::uint64_t number);
  /// Counts one entry held for the directory.
  void count_held() { ++summary_.entries_held; }
  /// Counts one entry of the list that parsed, wanted or not.
  void count_read() { ++summary_.entries_read; }

  Directory& directory_;

 private:
  // Two bytes more than a line may hold: enough to tell a line too long, with or without
  // its CR, from one that is not.
  static constexpr std::size_t kKeptBytes = kMaxLineBytes + 2;
  void keep(std::string_view piece);
  void take_line(std::string_view line);

  ListSummary summary_;
  bool checked_;
  bool check_apart_ = false;
  std::optional<ListHeader> header_;
  RunningCheck check_;
  std::string pending_;  // the start of a line that a later piece ends, up to kKeptBytes
  std::uint64_t lines_ = 0;
};

}  // namespace quorvane
