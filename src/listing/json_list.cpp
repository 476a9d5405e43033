#include "listing/json_list.h"

#include <nlohmann/json.hpp>

#include "listing/glyph_text.h"

namespace quorvane {
namespace {

using Json = nlohmann::ordered_json;

Json identity_field(const ListedSystem& system, const std::string SystemIdentity::*field,
                    const Cp437Glyphs& glyphs) {
  if (!system.identity) return nullptr;
  return glyph_text((*system.identity).*field, glyphs);
}

Json system_object(const ListedSystem& system, const ListColumns& columns,
                   const Cp437Glyphs& glyphs) {
  Json object = {{"network", network_name(system.network)},
                 {"node", glyph_text(system.node, glyphs)},
                 {"posts", system.posts},
                 {"via", via_name(system.via_gateway)}};
  if (columns.identity) {
    object["name"] = identity_field(system, &SystemIdentity::name, glyphs);
    object["location"] = identity_field(system, &SystemIdentity::location, glyphs);
    object["sysop"] = identity_field(system, &SystemIdentity::sysop, glyphs);
    object["status"] = identity_field(system, &SystemIdentity::status, glyphs);
  }
  return object;
}

Json area_object(const ListedArea& area, const ListColumns& columns, const Cp437Glyphs& glyphs) {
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
                      const ListColumns& columns) {
  Json listed = Json::array();
  for (const ListedArea& area : areas) listed.push_back(area_object(area, columns, glyphs));
  Json document = {{"version", kJsonListVersion}, {"areas", std::move(listed)}};
  // The glyphs are UTF-8, so nothing is replaced; a glyph table that held a broken sequence
  // would give U+FFFD in its place rather than a document that is not UTF-8.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quorvane
