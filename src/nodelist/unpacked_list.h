// The opening of a list's file that may be an archive (list_archive.h): a plain list is read
// as it is; an archive is read whole once, its list unpacked into memory, and every further
// opening (a check pass, a piece) reads that list.
#pragma once

#include <string>

#include "nodelist/list_files.h"

namespace quorvane {

/// The base name of the list's series that a file named `file` is of ("NODELIST" for
/// ".../NODELIST.Z59"): its last component up to its last dot.
std::string series_base_of(std::string_view file);

/// Opens through `open`, and gives each time a file that reads the list: for a plain list,
/// the file itself; for an archive, the list unpacked from it (the member named `base` with
/// a three-digit extension, else its only member). The failures of unpack_list at 451.
OpenListFile open_unpacked(OpenListFile open, std::string base);

/// The first line of the list that `open` gives, as open_unpacked reads it (of an archive,
/// of its list), without its line end, up to 1,024 bytes; empty when it cannot be read.
std::string list_first_line(const OpenListFile& open, const std::string& base);

}  // namespace quorvane
