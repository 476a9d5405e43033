// The text store: the memory room that the texts a run holds share, 65,536 bytes in all (a
// list run has no such limit: its store takes any text). It counts each system's key in the table
// (its length plus 8 bytes, nothing when empty), the current header record (the 181 bytes asked
// for, plus 8) and the current message text (the length asked for, plus 8, nothing when 0, until it
// is read; then the bytes it holds, which a text cut at the text file's end makes fewer). A text
// that finds no room is failure 14. Only the accounting lives here: the bytes themselves are held
// by their owners.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/failure.h"
#include "scan/limits.h"

namespace quorvane {

class TextStore {
 public:
  static constexpr std::size_t kCapacity = 65536;

  explicit TextStore(Limits limits = Limits::kClassic)
      : capacity_(limits == Limits::kClassic ? kCapacity : SIZE_MAX) {}

  /// Room for a new key of `length` bytes, kept for the rest of the run.
  void add_key(std::size_t length, Location location) {
    keys_ = fit(keys_, keys_ + cost(length), location);
  }

  /// Room for the current header record, `asked` bytes, in place of the one before.
  void hold_record(std::size_t asked, Location location) {
    record_ = fit(record_, cost(asked), location);
  }

  /// Room for the current message text, `asked` bytes, in place of the one before.
  void hold_text(std::size_t asked, Location location) {
    text_ = fit(text_, cost(asked), location);
  }

  /// The current message text, once read, holds `held` bytes, no more than it asked for:
  /// only those stay taken.
  void keep_text(std::size_t held) { text_ = std::min(text_, cost(held)); }

  std::size_t used() const { return keys_ + record_ + text_; }

 private:
  static constexpr std::size_t cost(std::size_t length) { return length == 0 ? 0 : length + 8; }

  // `now` of the used room becomes `wanted`, when the store has room for that.
  std::size_t fit(std::size_t now, std::size_t wanted, Location location) const {
    if (used() - now + wanted > capacity_) fail(code::kStoreFull, location);
    return wanted;
  }

  std::size_t capacity_;
  std::size_t keys_ = 0;
  std::size_t record_ = 0;
  std::size_t text_ = 0;
};

}  // namespace quorvane
