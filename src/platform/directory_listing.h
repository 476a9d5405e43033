// The entries of a directory, each with its kind and the time it was last written, for the
// choice of the newest list of a series of files named alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/locations.h"
#include "platform/file_facts.h"

namespace quorvane {

struct DirectoryEntry {
  std::string name{};                  // the entry's name, without its directory
  FileKind kind = FileKind::kRegular;  // through a symbolic link, what it leads to
  std::int64_t modified = 0;           // last written, in whole seconds since 1970-01-01Z
};

/// Every entry of the directory `path` ("" for the current one) but "." and "..", in the
/// order the system gives them; an entry that goes while it is looked at is left out. A
/// directory that cannot be read throws its Failure at `location`.
std::vector<DirectoryEntry> list_directory(const std::string& path, Location location);

}  // namespace quorvane
