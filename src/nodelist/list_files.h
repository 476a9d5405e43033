// The reading of a list's files. A list is opened before the areas are scanned and read
// once their systems are known; in between, beside the scan, the check value of a nodelist or
// pointlist is worked out from a file of its own, and a large nodelist is cut into pieces
// (nodelist_pieces.h) while the files of its pieces, one each, pass over the bytes before the
// earliest start of their pieces. The pieces are then read at once. Threads are had from the
// platform (BesideTask, parallel_for); where none can be had, the same work is done on the
// caller's thread when the list is read, and gives the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/directory.h"
#include "nodelist/list_check.h"
#include "nodelist/nodelist_pieces.h"
#include "parallel/beside_task.h"
#include "platform/platform.h"
#include "platform/threads.h"

namespace quorvane {

/// The one read loop of the lists' files: reads `file` from where it stands, 64 KB at a time,
/// up to `length` more bytes (nullopt: to its end), and hands each piece read to `feed`; with
/// an empty `feed` the bytes are passed over. Gives how many bytes were read: fewer than
/// `length` only at the end of the file. A read that fails throws its Failure at 451.
std::uint64_t read_list_bytes(File& file, std::optional<std::uint64_t> length,
                              const std::function<void(std::string_view)>& feed);

/// Opens the list's file once more, for a pass or a piece of its own; throws the open's
/// Failure.
using OpenListFile = std::function<std::unique_ptr<File>()>;

/// When a nodelist is read in pieces at once.
struct PieceRule {
  std::uint64_t from_bytes = std::uint64_t{1} << 20;  // a nodelist at least this long
  unsigned most = 8;  // as many pieces as the processors the process may run on, up to this
};

/// The most files that the reading of a list of `kind` holds open at once: the list, a
/// nodelist's or pointlist's check pass, and a large nodelist's first pass and its pieces.
unsigned most_open_files(ListKind kind, const PieceRule& rule = {});

/// One list, from its open to the end of its reading.
struct ListToRead {
  ListKind kind = ListKind::kNodelist;
  Network network = Network::kVirtualNet;  // of a BBS list
  std::string file{};                      // as its option names it, for its failures
};

class ListFiles {
 public:
  /// Opens the list through `open`, every file it is read from at once, and starts the passes
  /// beside the caller on threads from `threads`. A list of no length (a pipe) is opened once
  /// and read once, its check value worked out as it is read. A failure throws with the
  /// list's file named in it.
  ListFiles(Threads& threads, ListToRead list, const OpenListFile& open, PieceRule rule = {});
  /// Waits for the passes that run beside; a list not read is read no further.
  ~ListFiles();
  ListFiles(const ListFiles&) = delete;
  ListFiles& operator=(const ListFiles&) = delete;

  /// Reads the list for `directory`, which wants its systems by now, and closes its files;
  /// the pieces, if it was cut, at once. Once only. A read or close that fails (in a pass, a
  /// piece or the reading) throws its Failure with the list's file named in it.
  ListSummary read(Directory& directory);

 private:
  ListSummary read_whole(Directory& directory);
  ListSummary read_in_pieces(Directory& directory);
  std::uint16_t check_value();
  void pass_for_pieces();
  void close_all();

  Threads& threads_;
  ListToRead list_;
  std::unique_ptr<File> file_;                // the list's own; the first piece's
  std::unique_ptr<File> check_file_;          // the check pass's; none for a BBS list or a pipe
  std::unique_ptr<File> pieces_file_;         // the first pass's of a nodelist read in pieces
  std::vector<std::unique_ptr<File>> parts_;  // the pieces' after the first, from parts_[1]
  RunningCheck check_;
  std::unique_ptr<NodelistPieces> pieces_;
  // Last, so that they end before what they use goes.
  std::unique_ptr<BesideTask> check_pass_;
  std::unique_ptr<BesideTask> pieces_pass_;
};

}  // namespace quorvane
