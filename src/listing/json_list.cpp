#include "listing/json_list.h"

#include <nlohmann/json.hpp>

#include "listing/glyph_text.h"

namespace quorvane {
namespace {

using Json = nlohmann::ordered_json;

// Adds the identity field `name` to `object` where the lists tell it.
void add_identity_field(Json& object, const char* name, const ListedSystem& system,
                        const std::string SystemIdentity::*field, const Cp437Glyphs& glyphs) {
  if (system.identity && !((*system.identity).*field).empty()) {
    object[name] = glyph_text((*system.identity).*field, glyphs);
  }
}

Json list_object(const JsonNodeList& list, const Cp437Glyphs& glyphs) {
  Json object = {{"file", glyph_text(list.file, glyphs)}, {"kind", list.kind}};
  if (!list.network.empty()) object["network"] = list.network;
  if (list.day_number) object["day_number"] = *list.day_number;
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
  Json systems = Json::array();
  for (const ListedSystem& system : area.systems) {
    systems.push_back(system_object(system, columns, glyphs));
  }
  return {{"area", glyph_text(area.area, glyphs)},
          {"posts", area.posts},
          {"systems", std::move(systems)}};
}

// `dumped` (a value's indented text) as it stands `depth` levels deep in the document: every
// line after its first indented by two blanks a level more. No string of a dumped value holds
// a line end (the JSON text escapes it), so each one starts a line of the text.
void append_nested(std::string& out, const std::string& dumped, int depth) {
  const std::string line_start = "\n" + std::string(2 * static_cast<std::size_t>(depth), ' ');
  std::size_t from = 0;
  for (std::size_t at; (at = dumped.find('\n', from)) != std::string::npos; from = at + 1) {
    out.append(dumped, from, at - from).append(line_start);
  }
  out.append(dumped, from);
}

// Indented by two blanks; the glyphs are UTF-8, so nothing is replaced: a glyph table that
// held a broken sequence would give U+FFFD in its place rather than a document that is not
// UTF-8.
std::string dumped(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string json_start() {
  return "{\n  \"version\": " + std::to_string(kJsonListVersion) + ",\n  \"areas\": [";
}

void append_json_area(std::string& out, std::size_t index, const ListedArea& area,
                      const Cp437Glyphs& glyphs, const ListColumns& columns) {
  out += index == 0 ? "\n    " : ",\n    ";
  append_nested(out, dumped(area_object(area, columns, glyphs)), 2);
}

std::string json_end(std::size_t areas, const Cp437Glyphs& glyphs, const ListColumns& columns,
                     std::span<const JsonNodeList> lists) {
  std::string out = areas == 0 ? "]" : "\n  ]";
  if (columns.identity) {
    Json node_lists = Json::array();
    for (const JsonNodeList& list : lists) node_lists.push_back(list_object(list, glyphs));
    out += ",\n  \"lists\": ";
    append_nested(out, dumped(node_lists), 1);
  }
  return out + "\n}\n";
}

std::string json_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                      const ListColumns& columns, std::span<const JsonNodeList> lists) {
  std::string out = json_start();
  for (std::size_t i = 0; i < areas.size(); ++i)
    append_json_area(out, i, areas[i], glyphs, columns);
  return out + json_end(areas.size(), glyphs, columns, lists);
}

}  // namespace quorvane
