// The replacing file with its new file made by name from the start, as on a system or file
// system without unnamed files: for the tests of the Linux replacing file, which run it both
// ways. Linux only (platform/linux/).
#pragma once

#include <memory>
#include <string>

#include "platform/linux/replacing_file.h"

namespace quorvane::testing {

/// As make_replacing_file, with the new file made by name from the start.
inline std::unique_ptr<ReplacingFile> make_replacing_file_by_name(const std::string& path,
                                                                  Location location) {
  return make_replacing_file(path, location, NewFile::kByName);
}

}  // namespace quorvane::testing
