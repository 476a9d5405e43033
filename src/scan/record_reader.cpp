/*
 * Cuts a file into fixed-size records held in a ring of buffers, which the scan fills itself or,
 * after read_ahead(), a helper thread does. Piece n lives in slot n modulo the ring size, and the
 * slot's state says which side may touch it. Once the thread runs, read_total_ belongs to it
 * alone.
 */
#include "scan/record_reader.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

RecordReader::RecordReader(File& file, Location location, std::size_t record_size,
                           std::uint64_t records, std::size_t buffer_size,
                           ThreadStarter start_thread)
    : file_(file),
      location_(location),
      record_size_(record_size),
      buffer_size_(buffer_size),
      wanted_(records * record_size),
      start_thread_(start_thread),
      at_end_(records == 0) {
  for (Piece& piece : pieces_) {
    piece.bytes = std::make_unique_for_overwrite<char[]>(record_size_ + buffer_size_);
  }
}

RecordReader::~RecordReader() {
  // Stopping comes before joining: the thread may be waiting for a slot that the scan will no
  // longer free.
  hand_off_.stop();
  if (reader_.joinable()) reader_.join();
}

void RecordReader::read_ahead() {
  if (reader_.joinable() || at_end_) return;
  // Short of the end read_total_ is below wanted_, so this unsigned subtraction cannot wrap.
  if (wanted_ - read_total_ < kPiecesWorthAThread * buffer_size_) return;
  std::uint64_t first = started_ ? current_ + 1 : 0;
  reader_ = start_thread_([this, first] { read_from(first); });
}

void RecordReader::read_from(std::uint64_t first) {
  for (std::uint64_t n = first;; ++n) {
    Piece& piece = pieces_[n % kPieces];
    hand_off_.await(piece.state, Piece::kFree);
    if (hand_off_.stopping() || read_piece(n)) return;
  }
}

bool RecordReader::read_piece(std::uint64_t n) {
  Piece& piece = pieces_[n % kPieces];
  // The scan carries the part of a record that the bytes read so far end with.
  std::size_t carried = n == 0 ? 0 : static_cast<std::size_t>(read_total_ % record_size_);
  // With 181-byte records and 65,536-byte buffers, the first read leaves 14 bytes over, so the
  // second asks for 65,522.
  std::size_t ask = buffer_size_ - carried;
  piece.failed = nullptr;
  try {
    piece.length = file_.read(piece.bytes.get() + record_size_, ask, location_);
  } catch (...) {
    // Kept for the scan to rethrow, since an exception leaving the thread's function would end the
    // program.
    piece.failed = std::current_exception();
    piece.length = 0;
  }
  read_total_ += piece.length;
  bool last = piece.failed || piece.length < ask || read_total_ >= wanted_;
  piece.last = last;
  // Comes after the piece's fields are written, because the scan may read them from here on.
  hand_off_.set(piece.state, Piece::kFilled);
  return last;
}

void RecordReader::take_next_piece(std::size_t left) {
  std::uint64_t n = started_ ? current_ + 1 : 0;
  Piece& next = pieces_[n % kPieces];
  if (reader_.joinable()) {
    hand_off_.await(next.state, Piece::kFilled);
  } else {
    read_piece(n);
  }
  if (next.failed) std::rethrow_exception(next.failed);
  char* front = next.bytes.get() + record_size_ - left;
  // Copied before the old slot is freed below, as begin_ still points into it and the thread may
  // refill it at once.
  if (left > 0) std::memmove(front, begin_, left);
  if (started_) {
    Piece& done = pieces_[current_ % kPieces];
    hand_off_.set(done.state, Piece::kFree);
  }
  current_ = n;
  started_ = true;
  begin_ = front;
  end_ = next.bytes.get() + record_size_ + next.length;
  at_end_ = next.last;
}

std::string_view RecordReader::next() {
  auto left = static_cast<std::size_t>(end_ - begin_);
  if (left < record_size_ && !at_end_) take_next_piece(left);
  std::size_t take = std::min(record_size_, static_cast<std::size_t>(end_ - begin_));
  std::string_view record(begin_, take);
  begin_ += take;
  return record;
}

}  // namespace quorvane
