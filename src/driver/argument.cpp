/*
 * Joins the words into one argument, and recognises or derives the names of an area's two files
 * from their text alone.
 */
#include "driver/argument.h"

#include "text/split.h"

namespace quorvane {

std::string command_argument(std::span<const char* const> words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += words[i];
  }
  // Words that are empty or all blanks give npos here, and the erase then empties the string.
  joined.erase(0, joined.find_first_not_of(' '));
  return joined;
}

bool names_header_file(std::string_view argument) {
  // A shorter name is compared whole, since size() - 4 would wrap around.
  return equal_folded(argument.substr(argument.size() < 4 ? 0 : argument.size() - 4), ".DAT");
}

bool names_area_file(std::string_view name) {
  return names_header_file(name) ||
         equal_folded(name.substr(name.size() < 4 ? 0 : name.size() - 4), ".bin");
}

std::string text_file_name(std::string_view header_name, const Platform& platform) {
  PathParts parts = platform.split_path(header_name);
  std::string name(parts.directory);
  name += before_first(parts.name, ".");
  return name + ".bin";
}

}  // namespace quorvane
