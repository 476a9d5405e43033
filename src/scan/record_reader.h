// Reading the header file's records from its start, in the pieces a reader with one buffer of
// 64 KB reads: the first fills the buffer, and each later one reads what fills it again
// behind the part of a record that the last one left. Once asked to, it reads the pieces on a
// thread of its own, a few ahead of the scan, so that copying the file's bytes from the
// system overlaps the scan's work on the records (an area of 32,767 gateway posts spends
// about 1 ms of its scan on the copies). The reads stay the same, in the same order; a read
// that fails is the failure of the record that needs its bytes, as without the thread, and
// the thread reads nothing past the last record asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/helper_thread.h"
#include "platform/platform.h"
#include "scan/hand_off.h"

namespace quorvane {

class RecordReader {
 public:
  static constexpr std::size_t kBufferSize = 1 << 16;

  /// Reads `records` records of `record_size` bytes from `file`; a read that fails is a
  /// failure at `location`. `start_thread` starts the reading thread (start_beside, or another
  /// way for the tests).
  RecordReader(File& file, Location location, std::size_t record_size, std::uint64_t records,
               std::size_t buffer_size = kBufferSize, ThreadStarter start_thread = start_beside);
  /// Stops the reads and waits for the one under way.
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  /// The next record, shorter when the file ends sooner (empty after its end); valid until
  /// the next call.
  std::string_view next();
  /// The bytes after the last record given that are at hand already, read nothing for;
  /// valid until the next call of next().
  std::string_view at_hand() const { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }

  /// From the next piece on, the pieces are read on a thread of their own, when 16 pieces
  /// or more are left to read and the system gives a thread (otherwise, and until then, each
  /// when the scan needs it).
  void read_ahead();

 private:
  static constexpr std::size_t kPieces = 4;
  // A thread takes some 0.1 to 0.3 ms to start and be placed, and the copies cost about
  // 0.1 ms a megabyte: with fewer than 16 pieces (a megabyte) left to read, the reads stay.
  static constexpr std::uint64_t kPiecesWorthAThread = 16;

  // One piece of the file: room in front for the end of a record that the piece before it
  // left, then the bytes read. Handed between the reading thread and the scan by `state`.
  struct Piece {
    enum State : int { kFree, kFilled };
    std::atomic<int> state{kFree};
    std::unique_ptr<char[]> bytes;  // not zeroed: the reads fill it
    std::size_t length = 0;         // bytes read, after the room in front
    bool last = false;              // the file ended here, or the records asked for are read
    std::exception_ptr failed;      // the read's failure
  };

  // The reads from piece `first` on, until the last piece or a stop.
  void read_from(std::uint64_t first);
  // Reads piece number `n` into its place in the ring; true when it is the last.
  bool read_piece(std::uint64_t n);
  // Moves on to the next piece, carrying the `left` bytes of the present one in front of it.
  void take_next_piece(std::size_t left);

  File& file_;
  const Location location_;
  const std::size_t record_size_;
  const std::size_t buffer_size_;
  const std::uint64_t wanted_;  // bytes of the records asked for
  const ThreadStarter start_thread_;
  Piece pieces_[kPieces];
  std::uint64_t read_total_ = 0;  // bytes read so far, by whichever side reads
  HandOff hand_off_;
  std::thread reader_;

  // The scan's side.
  std::uint64_t current_ = 0;  // number of the piece in use
  bool started_ = false;       // a piece is in use
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  bool at_end_ = false;  // no piece after the one in use
};

}  // namespace quorvane
