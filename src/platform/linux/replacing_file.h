// The ReplacingFile on Linux, with its choice of how the new file is first made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/locations.h"
#include "platform/platform.h"

namespace quorvane {

/// How the new file of a ReplacingFile is first made.
enum class NewFile {
  kUnnamedFirst,   ///< unnamed (O_TMPFILE) where the file system can, by name elsewhere
  kByName,         ///< by name from the start, as where there are no unnamed files
  kUnnamedCopied,  ///< unnamed, then copied into a file made by name, as where the unnamed
                   ///< file cannot be linked (no /proc)
};

/// make_replacing_file (replacing_file.h), with the new file first made as `how` says, and
/// `while_named` (when set: only tests set it) called in the moment the new file has a name,
/// just before the rename.
std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location,
                                                   NewFile how,
                                                   std::function<void()> while_named = {});

}  // namespace quorvane
