#include "platform/new_file_names.h"

#include <charconv>

#include "platform/path_rules.h"

namespace quorvane {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string new_file_prefix(const std::string& path) {
  return "." + std::string(split_path(path).name) + ".quorvane-";
}

std::string new_file_name(const std::string& path, std::uint32_t maker, unsigned n) {
  return std::string(split_path(path).directory) + new_file_prefix(path) + std::to_string(maker) +
         "-" + std::to_string(n) + ".tmp";
}

std::uint32_t maker_of(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !all_digits(name.substr(0, dash)) ||
      !all_digits(name.substr(dash + 1))) {
    return 0;
  }
  std::uint32_t maker = 0;
  auto [stop, error] = std::from_chars(name.data(), name.data() + dash, maker);
  return error == std::errc() && stop == name.data() + dash ? maker : 0;
}

}  // namespace quorvane
