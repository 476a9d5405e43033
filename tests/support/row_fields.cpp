/*
 * Builds one row as separate strings, without separators or quoting: six fields for each system,
 * then four identity fields when the columns ask for them.
 */
#include "support/row_fields.h"

#include "listing/glyph_text.h"
#include "listing/system_address.h"

namespace quorvane::testing {

std::vector<std::string> row_fields(std::string_view area_text, const ListedSystem& system,
                                    const ListColumns& columns, const Cp437Glyphs& glyphs) {
  std::vector<std::string> fields;
  fields.reserve(10);
  fields.emplace_back(area_text);
  fields.emplace_back(network_name(system.network));
  fields.push_back(glyph_text(system.node, glyphs));
  fields.push_back(std::to_string(system.posts));
  fields.emplace_back(via_name(system.via_gateway));
  fields.push_back(system_address(system));
  if (!columns.identity) return fields;
  // A system without an identity still gets its four fields, taken from this default one, so the
  // row keeps ten; it must outlive the reference bound below.
  const SystemIdentity none;
  const SystemIdentity& identity = system.identity ? *system.identity : none;
  for (const std::string* field :
       {&identity.name, &identity.location, &identity.sysop, &identity.status}) {
    fields.push_back(glyph_text(*field, glyphs));
  }
  return fields;
}

}  // namespace quorvane::testing
