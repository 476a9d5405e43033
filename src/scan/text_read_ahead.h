// Reading the first pieces of message texts ahead of the scan, on helper threads, several at
// once. Where each text takes a read of its own (texts of 4 KB or more, 16 KB apart in a
// board's text file), the scan spends nearly all its time in those reads, and the system
// serves reads from several threads side by side (bench/README.md, "Text helpers"). The scan
// asks for the pieces of the posts ahead of it and takes each at its post: a read that failed
// is the failure of the post that takes it, and a piece that its post does not take (its bytes
// were at hand already) is dropped, failed or not, so the run ends as it would without helpers.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/threads.h"
#include "scan/work_queue.h"

namespace quorvane {

class TextReadAhead {
 public:
  /// Reads pieces of `file` (which must read concurrently) on `helpers` threads, 1 to 4, each
  /// started by `threads`; none when a thread cannot be had (started() is false then).
  TextReadAhead(File& file, unsigned helpers, Threads& threads);
  /// Stops the helpers and waits for the reads under way.
  ~TextReadAhead();
  TextReadAhead(const TextReadAhead&) = delete;
  TextReadAhead& operator=(const TextReadAhead&) = delete;

  /// True when the helpers run.
  bool started() const { return !helpers_.empty(); }
  /// Asks for the piece of post `post` (posts are asked for in their order): up to
  /// kPieceSize bytes at byte `offset`. False when as many pieces are asked for and not taken
  /// as there is room for.
  bool ask(std::uint64_t post, std::uint64_t offset, std::size_t n);
  /// The piece asked for `post`, copied into `buffer` (kPieceSize bytes), once read: its
  /// length, fewer than asked only at the end of the file; a read that failed throws its
  /// failure. -1 when it was not asked for. Pieces asked for earlier posts are dropped.
  std::ptrdiff_t take(std::uint64_t post, char* buffer);

  static constexpr std::size_t kPieceSize = 256;
  static constexpr unsigned kMostHelpers = 4;

 private:
  // Room for 12 pieces a helper, whichever number of helpers (1 to 4) there is.
  static constexpr std::size_t kSlots = 48;

  // A piece's place: the scan fills in what to read and hands it to a helper, which reads it
  // and hands it back; the queues carry it, so one side has it at a time.
  struct Slot {
    std::uint64_t post = 0;
    std::uint64_t offset = 0;
    std::size_t asked = 0;
    std::size_t length = 0;
    std::exception_ptr failed;
    char bytes[kPieceSize];
  };

  // A helper's two queues: the pieces asked of it, in the order asked, and those it has read,
  // in the same order.
  struct Queues {
    WorkQueue<Slot*> asked;
    WorkQueue<Slot*> read;
    alignas(64) std::deque<Slot*> taken;  // read, handed over and not yet taken (the scan's side)
  };

  // The reads of helper number `helper`: the pieces asked of it, until the helpers stop.
  void read_for(unsigned helper);
  // Ends the helpers' work and waits for the reads under way.
  void stop();

  File& file_;
  unsigned count_;  // helpers meant to run
  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<Queues[]> queues_;  // one pair per helper; piece n goes to helper n % count_
  std::vector<std::thread> helpers_;
  std::uint64_t asked_ = 0;  // pieces asked for so far (the scan's side)
  std::uint64_t taken_ = 0;  // pieces taken or dropped so far (the scan's side)
};

}  // namespace quorvane
