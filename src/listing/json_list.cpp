/*
 * Builds the JSON text of a list from the bottom up: system_object() makes an object of each row,
 * area_object() gathers them under their area, and json_list() puts the areas under the version
 * and prints the whole. The ordered JSON type keeps fields in the order they are added, so the
 * order of the statements here is the order in the text. Area names, nodes, identity fields and
 * list file names go through glyph_text() on the way in.
 */
#include "listing/json_list.h"

#include <nlohmann/json.hpp>

#include "listing/glyph_text.h"

namespace quorvane {
namespace {

using Json = nlohmann::ordered_json;

// Adds the identity field `name` to `object` where the lists tell it.
void add_identity_field(Json& object, const char* name, const ListedSystem& system,
                        const std::string SystemIdentity::*field, const Cp437Glyphs& glyphs) {
  // An empty string counts as not told, just like a missing identity: an identity with only the
  // status "unlisted" adds only that field.
  if (system.identity && !((*system.identity).*field).empty()) {
    object[name] = glyph_text((*system.identity).*field, glyphs);
  }
}

Json list_object(const JsonNodeList& list, const Cp437Glyphs& glyphs) {
  Json object = {{"file", glyph_text(list.file, glyphs)}, {"kind", list.kind}};
  if (!list.network.empty()) object["network"] = list.network;
  if (list.day_number) object["day_number"] = *list.day_number;
  // Tests whether there is an answer, not the answer itself: a mismatch is still written, as
  // false.
  if (list.check_matched) object["check_value_matched"] = *list.check_matched;
  object["entries"] = list.entries;
  return object;
}

Json system_object(const ListedSystem& system, const ListColumns& columns,
                   const Cp437Glyphs& glyphs) {
  Json object = {{"network", network_name(system.network)},
                 {"node", glyph_text(system.node, glyphs)},
                 {"posts", system.posts},
                 {"via", via_name(system.via_gateway)}};
  if (columns.identity) {
    add_identity_field(object, "name", system, &SystemIdentity::name, glyphs);
    add_identity_field(object, "location", system, &SystemIdentity::location, glyphs);
    add_identity_field(object, "sysop", system, &SystemIdentity::sysop, glyphs);
    add_identity_field(object, "status", system, &SystemIdentity::status, glyphs);
  }
  return object;
}

Json area_object(const ListedArea& area, const ListColumns& columns, const Cp437Glyphs& glyphs) {
  // Starts as an array because a default-made value is null: an area without systems must print
  // [], not null.
  Json systems = Json::array();
  for (const ListedSystem& system : area.systems) {
    systems.push_back(system_object(system, columns, glyphs));
  }
  return {{"area", glyph_text(area.area, glyphs)},
          {"posts", area.posts},
          {"systems", std::move(systems)}};
}

}  // namespace

std::string json_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                      const ListColumns& columns, std::span<const JsonNodeList> lists) {
  Json listed = Json::array();
  for (const ListedArea& area : areas) listed.push_back(area_object(area, columns, glyphs));
  Json document = {{"version", kJsonListVersion}, {"areas", std::move(listed)}};
  // With the identity columns an empty `lists` still gives an empty array; without them the key is
  // left out.
  if (columns.identity) {
    Json node_lists = Json::array();
    for (const JsonNodeList& list : lists) node_lists.push_back(list_object(list, glyphs));
    document["lists"] = std::move(node_lists);
  }
  // The glyphs are UTF-8, so nothing is replaced; a glyph table that held a broken sequence
  // would give U+FFFD in its place rather than a document that is not UTF-8.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quorvane
