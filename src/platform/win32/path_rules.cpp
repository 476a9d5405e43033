#include "platform/path_rules.h"

namespace quorvane {

// "C:AREA1.DAT", "C:\\MSG.OLD\\AREA1.DAT" and "MSG/AREA1.DAT" all name AREA1.DAT in a folder.
PathParts split_path(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/:");
  std::size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  return {path.substr(0, start), path.substr(start)};
}

}  // namespace quorvane
