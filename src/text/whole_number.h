// Whole numbers written in decimal digits alone, as names and options carry them ("-j 8",
// "/dev/fd/63", a process number in a file name): no sign, no blanks, nothing after.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace quorvane {

/// Whether `text` is one or more of the digits 0-9 and nothing else.
constexpr bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// The number that `text` writes in digits alone, when it fits `Number`; nothing otherwise.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
  Number value{};
  if (!all_digits(text)) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace quorvane
