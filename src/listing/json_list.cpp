#include "listing/json_list.h"

#include "listing/glyph_text.h"
#include "listing/json_text.h"

namespace quorvane {
namespace {

// The identity field `name` of `system`, where the lists tell it.
void identity_field(JsonText& json, std::string_view name, const ListedSystem& system,
                    const std::string SystemIdentity::*field, const Cp437Glyphs& glyphs,
                    std::string& scratch) {
  if (!system.identity || ((*system.identity).*field).empty()) return;
  scratch.clear();
  append_glyphs(scratch, (*system.identity).*field, glyphs);
  json.key(name).string(scratch);
}

void write_system(JsonText& json, const ListedSystem& system, const ListColumns& columns,
                  const Cp437Glyphs& glyphs, std::string& scratch) {
  scratch.clear();
  append_glyphs(scratch, system.node, glyphs);
  json.begin_object()
      .key("network")
      .string(network_name(system.network))
      .key("node")
      .string(scratch)
      .key("posts")
      .number(system.posts)
      .key("via")
      .string(via_name(system.via_gateway));
  if (columns.identity) {
    identity_field(json, "name", system, &SystemIdentity::name, glyphs, scratch);
    identity_field(json, "location", system, &SystemIdentity::location, glyphs, scratch);
    identity_field(json, "sysop", system, &SystemIdentity::sysop, glyphs, scratch);
    identity_field(json, "status", system, &SystemIdentity::status, glyphs, scratch);
  }
  json.end_object();
}

void write_list(JsonText& json, const JsonNodeList& list, const Cp437Glyphs& glyphs) {
  json.begin_object()
      .key("file")
      .string(glyph_text(list.file, glyphs))
      .key("kind")
      .string(list.kind);
  if (!list.network.empty()) json.key("network").string(list.network);
  if (list.day_number) json.key("day_number").number(static_cast<std::uint64_t>(*list.day_number));
  if (list.check_matched) json.key("check_value_matched").boolean(*list.check_matched);
  json.key("entries").number(list.entries).end_object();
}

}  // namespace

std::string json_start(const JsonForm& form) {
  std::string out;
  JsonText json(out, 0, form.compact);
  json.begin_object().key("version").number(kJsonListVersion);
  if (!form.generated.empty()) json.key("generated").string(form.generated);
  json.key("areas");
  out += '[';  // the array's elements are the areas' parts, its close json_end()'s
  return out;
}

void append_json_area(std::string& out, std::size_t index, const ListedArea& area,
                      const Cp437Glyphs& glyphs, const ListColumns& columns, const JsonForm& form) {
  if (index > 0) out += ',';
  if (!form.compact) out += "\n    ";
  JsonText json(out, 2, form.compact);
  std::string scratch;
  json.begin_object()
      .key("area")
      .string(glyph_text(area.area, glyphs))
      .key("posts")
      .number(area.posts)
      .key("systems")
      .begin_array();
  for (const ListedSystem& system : area.systems) {
    write_system(json, system, columns, glyphs, scratch);
  }
  json.end_array().end_object();
}

std::string json_end(std::size_t areas, const Cp437Glyphs& glyphs, const ListColumns& columns,
                     std::span<const JsonNodeList> lists, const JsonForm& form) {
  std::string out = areas == 0 || form.compact ? "]" : "\n  ]";
  if (columns.identity) {
    out += form.compact ? ",\"lists\":" : ",\n  \"lists\": ";
    JsonText json(out, 1, form.compact);
    json.begin_array();
    for (const JsonNodeList& list : lists) write_list(json, list, glyphs);
    json.end_array();
  }
  return out + (form.compact ? "}\n" : "\n}\n");
}

std::string json_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                      const ListColumns& columns, std::span<const JsonNodeList> lists,
                      const JsonForm& form) {
  std::string out = json_start(form);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    append_json_area(out, i, areas[i], glyphs, columns, form);
  }
  return out + json_end(areas.size(), glyphs, columns, lists, form);
}

}  // namespace quorvane
