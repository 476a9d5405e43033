/*
 * Gives the table formats their column names and their rows. column_names() and row_fields() each
 * put the five common columns first and the four of the identity after them, so a change to the
 * order in one needs the same change in the other.
 */
#include "listing/list_columns.h"

#include "listing/glyph_text.h"

namespace quorvane {

std::vector<std::string_view> column_names(const ListColumns& columns) {
  std::vector<std::string_view> names = {"area", "network", "node", "posts", "via"};
  if (columns.identity) names.insert(names.end(), {"name", "location", "sysop", "status"});
  return names;
}

std::string_view via_name(bool via_gateway) {
  return via_gateway ? "gateway" : "network";
}

std::vector<std::string> row_fields(std::string_view area_text, const ListedSystem& system,
                                    const ListColumns& columns, const Cp437Glyphs& glyphs) {
  std::vector<std::string> fields;
  fields.reserve(9);
  fields.emplace_back(area_text);
  fields.emplace_back(network_name(system.network));
  fields.push_back(glyph_text(system.node, glyphs));
  fields.push_back(std::to_string(system.posts));
  fields.emplace_back(via_name(system.via_gateway));
  if (!columns.identity) return fields;
  // Stands in for a missing identity, so that the row still gets four empty fields and matches the
  // column names; it must outlive the reference below.
  const SystemIdentity none;
  const SystemIdentity& identity = system.identity ? *system.identity : none;
  for (const std::string* field :
       {&identity.name, &identity.location, &identity.sysop, &identity.status}) {
    fields.push_back(glyph_text(*field, glyphs));
  }
  return fields;
}

}  // namespace quorvane
