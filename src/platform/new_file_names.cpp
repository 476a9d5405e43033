/*
 * Builds the temporary names and parses them back to the maker's process number; both directions
 * share new_file_prefix, so they must change together.
 */
#include "platform/new_file_names.h"

#include "platform/path_rules.h"
#include "text/whole_number.h"

namespace quorvane {

std::string new_file_prefix(const std::string& path) {
  return "." + std::string(split_path(path).name) + ".quorvane-";
}

std::string new_file_name(const std::string& path, std::uint32_t maker, unsigned n) {
  return std::string(split_path(path).directory) + new_file_prefix(path) + std::to_string(maker) +
         "-" + std::to_string(n) + ".tmp";
}

std::uint32_t maker_of(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  // The 4 is the length of ".tmp"; what remains is "PID-N", such as "4242-7".
  name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !all_digits(name.substr(dash + 1))) return 0;
  // A number beyond 32 bits, such as 4294967296, gives 0 like any malformed name.
  return whole_number<std::uint32_t>(name.substr(0, dash)).value_or(0);
}

}  // namespace quorvane
