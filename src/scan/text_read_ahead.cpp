/*
 * Pieces are numbered in the order asked: piece n uses slot n % kSlots and helper n % count_, so
 * the scan knows which queue returns the next one. ask() queues a filled-in slot, read_for() reads
 * into it on a helper thread, and take() collects in the order asked. The slots change hands only
 * through the queues.
 */
#include "scan/text_read_ahead.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

TextReadAhead::TextReadAhead(File& file, unsigned helpers, Threads& threads)
    : file_(file),
      count_(std::clamp(helpers, 1u, kMostHelpers)),
      slots_(std::make_unique<Slot[]>(kSlots)),
      queues_(std::make_unique<Queues[]>(count_)) {
  for (unsigned h = 0; h < count_; ++h) {
    std::thread helper = threads.start_thread([this, h] { read_for(h); });
    if (!helper.joinable()) break;
    helpers_.push_back(std::move(helper));
  }
  if (helpers_.size() < count_) stop();  // the pieces of a missing helper would never be read
}

TextReadAhead::~TextReadAhead() {
  stop();
}

void TextReadAhead::stop() {
  for (unsigned h = 0; h < count_; ++h) queues_[h].asked.close();
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

void TextReadAhead::read_for(unsigned helper) {
  Queues& queues = queues_[helper];
  std::deque<Slot*> asked;
  while (queues.asked.pop_all(asked)) {
    for (Slot* each : asked) {
      Slot& slot = *each;
      // A dropped piece can leave its exception behind in the slot, which later pieces reuse.
      slot.failed = nullptr;
      try {
        slot.length = file_.read_at(slot.offset, slot.bytes, slot.asked, Location::kReadText);
      } catch (...) {
        // An exception that left the thread's function would end the program, so the slot carries
        // it to take().
        slot.failed = std::current_exception();
        slot.length = 0;
      }
      queues.read.push(&slot);
    }
  }
}

bool TextReadAhead::ask(std::uint64_t post, std::uint64_t offset, std::size_t n) {
  if (asked_ - taken_ == kSlots) return false;
  Slot& slot = slots_[asked_ % kSlots];
  slot.post = post;
  slot.offset = offset;
  slot.asked = std::min(n, kPieceSize);
  queues_[asked_ % count_].asked.push(&slot);
  ++asked_;
  return true;
}

std::ptrdiff_t TextReadAhead::take(std::uint64_t post, char* buffer) {
  while (taken_ < asked_) {
    Slot& slot = slots_[taken_ % kSlots];
    // With posts 6 and 9 asked for, take(7) drops 6, stops at 9 and gives -1; 9 stays for its own
    // post.
    if (slot.post > post) break;
    // Even a piece to be dropped is waited for, as ask() may refill its slot only after the
    // helper's read.
    std::deque<Slot*>& read = queues_[taken_ % count_].taken;
    if (read.empty() && !queues_[taken_ % count_].read.pop_all(read)) return -1;  // stopped
    read.pop_front();  // `slot`, once read: each helper keeps the order asked
    ++taken_;
    const bool mine = slot.post == post;
    if (!mine) continue;
    std::memcpy(buffer, slot.bytes, slot.length);
    if (slot.failed) std::rethrow_exception(std::move(slot.failed));
    return static_cast<std::ptrdiff_t>(slot.length);
  }
  return -1;
}

}  // namespace quorvane
