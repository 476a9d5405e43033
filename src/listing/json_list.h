// The JSON format of a list: one document, each value made with the JSON library,
//   {"version": 1, "areas": [{"area": ..., "posts": ..., "networks": {NETWORK: {"systems": ...,
//     "posts": ...}, ...}, "systems": [{"network": ..., "node": ..., "posts": ..., "via": ...,
//     "address": ...}, ...]}, ...], "totals": {"areas": ..., "posts": ..., "systems": ...}}
// "version" is raised when a field changes its meaning; fields are only ever added.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "core/failure.h"
#include "listing/list_columns.h"
#include "listing/list_totals.h"
#include "listing/listed_area.h"

namespace quorvane {

inline constexpr int kJsonListVersion = 1;

/// A node list as the document's "lists" array tells it.
struct JsonNodeList {
  std::string file{};
  std::string chosen_from{};   // the series' base name that `file` was chosen from; empty: none
  std::string_view kind{};     // "nodelist", "pointlist" or "bbslist"
  std::string_view network{};  // a BBS list's network; empty for the others
  std::optional<int> day_number{};
  std::optional<bool> check_matched{};  // none for a list without a check value
  std::uint64_t entries = 0;            // the entries it held for the lookup
};

/// How the document is written besides its areas and lists.
struct JsonForm {
  /// On one line without blanks, rather than indented by two blanks.
  bool compact = false;
  /// The run's time (RFC 3339, UTC), the member "generated" after "version"; none if empty.
  std::string generated{};
};

/// The document's start, up to the opening of "areas".
std::string json_start(const JsonForm& form = {});

/// Appends the `index`th area (from 0) of the document's "areas", with the separator before
/// it: what json_list() holds of it, so that the areas can be made apart (on several threads)
/// and joined in order between json_start() and json_end().
void append_json_area(std::string& out, std::size_t index, const ListedArea& area,
                      const Cp437Glyphs& glyphs, const ListColumns& columns = {},
                      const JsonForm& form = {});
/// append_json_area() with the area's "networks" made already (network_totals()).
void append_json_area(std::string& out, std::size_t index, const ListedArea& area,
                      std::span<const NetworkTotal> networks, const Cp437Glyphs& glyphs,
                      const ListColumns& columns = {}, const JsonForm& form = {});

/// Appends the `index`th area of "areas" as append_json_area() does, for an area `area` that
/// could not be read: {"area": ..., "error": {"code": ..., "location": ..., "message": ...}}.
void append_json_failed_area(std::string& out, std::size_t index, std::string_view area,
                             const Failure& failure, const Cp437Glyphs& glyphs,
                             const JsonForm& form = {});

/// The document's end after `areas` areas: the close of "areas", the object "totals" of
/// `totals`, with `columns.identity` the array "lists" of `lists`, the close of the document
/// and a line feed.
std::string json_end(std::size_t areas, const ListTotals& totals, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {}, std::span<const JsonNodeList> lists = {},
                     const JsonForm& form = {});

/// The JSON document of `areas`, in the order given, indented by two blanks and ended by a
/// line feed. `area`, `node` (and the identity fields, with `columns.identity`: each absent
/// where the lists do not tell it) are strings whose bytes that are not printable ASCII
/// stand as their glyphs; the posts are numbers. With `columns.identity` the document ends
/// with the array "lists" of `lists`. Always valid UTF-8.
std::string json_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                      const ListColumns& columns = {}, std::span<const JsonNodeList> lists = {},
                      const JsonForm& form = {});

}  // namespace quorvane
