/*
 * Reads a whole directory to find the single entry whose name equals a path's last component with
 * letter case ignored.
 */
#include "platform/lookup_posix.h"

#include <dirent.h>

#include "platform/path_rules.h"
#include "text/split.h"

namespace quorvane {

std::string case_insensitive_match(const std::string& path) {
  PathParts parts = split_path(path);
  std::string dir = parts.directory.empty() ? "." : std::string(parts.directory);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(d)) {
    if (equal_folded(entry->d_name, parts.name)) {
      ++matches;
      found = entry->d_name;
    }
  }
  ::closedir(d);
  // With both A.DAT and a.dat there, matches is 2 and neither is chosen.
  if (matches != 1) return {};
  return std::string(parts.directory) + found;
}

}  // namespace quorvane
