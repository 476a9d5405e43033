// The JSON format of a list: one document, made with the JSON library,
//   {"version": 1, "areas": [{"area": ..., "posts": ..., "systems": [
//     {"network": ..., "node": ..., "posts": ..., "via": ...}, ...]}, ...]}
// "version" is raised when a field changes its meaning.
#pragma once

#include <span>
#include <string>

#include "console/cp437.h"
#include "listing/list_columns.h"
#include "listing/listed_area.h"

namespace quorvane {

inline constexpr int kJsonListVersion = 1;

/// The JSON document of `areas`, in the order given, indented by two blanks and ended by a
/// line feed. `area`, `node` (and the identity fields, with `columns.identity`: null for a
/// system that no node list names) are strings whose bytes that are not printable ASCII
/// stand as their glyphs; the posts are numbers. Always valid UTF-8.
std::string json_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                      const ListColumns& columns = {});

}  // namespace quorvane
