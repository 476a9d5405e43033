// The newest list of a series (list_series.h) found in the file system: a --nodelist or
// --pointlist that names no file but a base name (/fido/nodelist/NODELIST) is read from the
// newest NODELIST.ddd or NODELIST.Ldd in that directory.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace quorvane {

/// The first line of the list in the file `path`, without its line end; empty when it cannot
/// be read. Given to find_newest_of_series so that an archive's list can be looked into.
using FirstLineOf = std::function<std::string(const std::string& path)>;

/// When `path` finds nothing (Platform::look_at, in any case) and its last component is a
/// base name (no dot in it): the path of the newest file of the series of that base in its
/// directory, each file's first line had from `first_line`. Nullopt when `path` finds a file
/// or names no base. When no file of the series is there, a Failure 53 at 450 naming `path`
/// and the names looked for; a directory that cannot be read throws its failure at 450
/// naming `path`.
std::optional<std::string> find_newest_of_series(Platform& platform, const std::string& path,
                                                 const FirstLineOf& first_line);

}  // namespace quorvane
