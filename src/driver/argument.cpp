#include "driver/argument.h"

#include "platform/path_rules.h"
#include "text/split.h"

namespace quorvane {

std::string command_argument(std::span<const char* const> words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += words[i];
  }
  joined.erase(0, joined.find_first_not_of(' '));
  return joined;
}

bool names_header_file(std::string_view argument) {
  return equal_folded(argument.substr(argument.size() < 4 ? 0 : argument.size() - 4), ".DAT");
}

std::string text_file_name(std::string_view header_name) {
  std::size_t cut = header_name.find_last_of(path_separators());
  std::size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  std::string name(header_name.substr(0, start));
  name += before_first(header_name.substr(start), ".");
  return name + ".bin";
}

}  // namespace quorvane
