// A fixed pseudo-random sequence for the tests that hold a fast search or index to a plain one
// over many drawn texts: the same seed draws the same texts on every run and every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::testing {

class RandomText {
 public:
  explicit RandomText(std::uint32_t seed) : state_(seed) {}

  /// The next number below `n` (a linear congruential step, its high bits).
  std::uint32_t below(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

  /// `length` bytes, each drawn from `alphabet`.
  template <std::size_t N>
  std::string text(std::size_t length, const char (&alphabet)[N]) {
    std::string text(length, ' ');
    for (char& c : text) c = alphabet[below(N)];
    return text;
  }

 private:
  std::uint32_t state_;
};

}  // namespace quorvane::testing
