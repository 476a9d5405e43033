#include "scan/text_read_ahead.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

TextReadAhead::TextReadAhead(File& file, unsigned helpers, ThreadStarter start_thread)
    : file_(file),
      count_(std::clamp(helpers, 1u, kMostHelpers)),
      slots_(std::make_unique<Slot[]>(kSlots)) {
  static_assert(kSlots % 3 == 0 && kSlots % 4 == 0);
  for (unsigned h = 0; h < count_; ++h) {
    std::thread helper = start_thread([this, h] { read_for(h); });
    if (!helper.joinable()) break;
    helpers_.push_back(std::move(helper));
  }
  if (helpers_.size() < count_) {  // the turns of a missing helper would never be read
    hand_off_.stop();
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
  }
}

TextReadAhead::~TextReadAhead() {
  hand_off_.stop();
  for (std::thread& helper : helpers_) helper.join();
}

void TextReadAhead::read_for(unsigned helper) {
  for (std::uint64_t turn = helper;; turn += count_) {
    Slot& slot = slots_[turn % kSlots];
    hand_off_.await(slot.state, Slot::kAsked);
    if (hand_off_.stopping()) return;
    slot.failed = nullptr;
    try {
      slot.length =
          file_.read_at_concurrently(slot.offset, slot.bytes, slot.asked, Location::kReadText);
    } catch (...) {
      slot.failed = std::current_exception();
      slot.length = 0;
    }
    hand_off_.set(slot.state, Slot::kRead);
  }
}

bool TextReadAhead::ask(std::uint64_t post, std::uint64_t offset, std::size_t n) {
  if (asked_ - taken_ == kSlots) return false;
  Slot& slot = slots_[asked_ % kSlots];
  slot.post = post;
  slot.offset = offset;
  slot.asked = std::min(n, kPieceSize);
  hand_off_.set(slot.state, Slot::kAsked);
  ++asked_;
  return true;
}

std::ptrdiff_t TextReadAhead::take(std::uint64_t post, char* buffer) {
  while (taken_ < asked_) {
    Slot& slot = slots_[taken_ % kSlots];
    if (slot.post > post) break;
    hand_off_.await(slot.state, Slot::kRead);
    ++taken_;
    const bool mine = slot.post == post;
    std::exception_ptr failed = std::move(slot.failed);
    const std::size_t length = slot.length;
    if (mine) std::memcpy(buffer, slot.bytes, length);
    slot.state.store(Slot::kFree);  // nobody waits for a free slot: the scan counts them
    if (!mine) continue;
    if (failed) std::rethrow_exception(failed);
    return static_cast<std::ptrdiff_t>(length);
  }
  return -1;
}

}  // namespace quorvane
