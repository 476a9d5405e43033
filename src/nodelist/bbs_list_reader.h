// The BBS list of a network with 16-bit node numbers (VirtualNET, WWIVnet, WWIVlink): a first
// line `~` and a Unix time, then entries, each `@NODE` followed, separated by blanks, by
// `*PHONE`, `#SPEED`, flag characters, optionally `[TEXT]`, and the system's name in double
// quotes, for instance `@1     *310-798-9993  #14400 <  !$     [1]  "Amber"`. An entry may
// run over line ends; lines that begin with anything else are passed over. An entry whose
// node is no number, or that a new entry or the end of the list cuts off before its name
// (or past kMaxLineBytes), is skipped.
#pragma once

#include <string>

#include "nodelist/list_reader.h"

namespace quorvane {

class BbsListReader : public ListReader {
 public:
  BbsListReader(Directory& directory, Network network);

 private:
  void read_line(std::uint64_t number, std::string_view line) override;
  void read_end() override;
  /// Reads the entry begun so far: held or skipped when it is whole or broken, kept for the
  /// next line when its name is still to come.
  void read_entry();

  Network network_;
  std::string entry_;             // the entry begun, its lines joined by blanks
  std::uint64_t entry_line_ = 0;  // the line it began on; 0 for none
};

}  // namespace quorvane
