/*
 * Scans a directory for a single name that matches with letter case ignored.
 */
#include "platform/linux/lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "text/split.h"

namespace quorvane {

std::string case_insensitive_match(int directory, const std::string& name) {
  // A fresh descriptor is listed because closedir closes it while the caller's must stay open, and
  // an O_PATH one cannot be listed.
  int listed = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return {};
  DIR* d = ::fdopendir(listed);
  if (d == nullptr) {
    ::close(listed);
    return {};
  }
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(d)) {
    if (equal_folded(entry->d_name, name)) {
      ++matches;
      found = entry->d_name;
    }
  }
  ::closedir(d);
  return matches == 1 ? found : std::string();
}

}  // namespace quorvane
