/*
 * Builds the JSON document of a list as text, in three parts that join end to end: a start that
 * leaves the "areas" array open, one piece per area, and an end that closes it. JsonText writes
 * the small nested objects, while the brackets between the parts and the rows of systems are
 * written by hand, so the hand-written blanks have to agree with JsonText's indentation. Each row
 * is first tried as one block in a stack buffer and otherwise appended piece by piece, from the
 * same RowLayout. The parts share no changing state, but their order in the joined text matters,
 * and each has to be given the same form and columns.
 */
#include "listing/json_list.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "listing/glyph_text.h"
#include "listing/json_text.h"
#include "listing/list_history.h"
#include "listing/system_address.h"

namespace quorvane {
namespace {

// The text between the values of an area's systems, laid out as JsonText lays out the
// members of objects two levels inside the document's "areas" (or compact), written as whole
// pieces: every row of a list takes them, so that they are not made anew for each.
struct RowLayout {
  // Each piece runs from the end of one value to the start of the next, so a row is just pieces
  // and values in turn. Compact, `first` is {"network": and `node` is ,"node": with the comma in
  // front, which lets an optional member be left out without touching its neighbours.
  explicit RowLayout(bool compact) {
    const std::string member = compact ? "," : ",\n          ";
    // Begins with the quote that closes the member's name; the pieces below supply the opening
    // one.
    const std::string colon = compact ? "\":" : "\": ";
    first = (compact ? "{\"" : "{\n          \"") + std::string("network") + colon;
    node = member + "\"node" + colon;
    posts = member + "\"posts" + colon;
    via = member + "\"via" + colon;
    address = member + "\"address" + colon;
    // append_system() picks these by index, so their order has to match its array of fields.
    for (std::string_view name : {"name", "location", "sysop", "status"}) {
      identity.push_back(member + "\"" + std::string(name) + colon);
    }
    // Also picked by index in append_system(): 2 is the optional "previous", 3 is "change".
    for (std::string_view name : {"first_seen", "last_seen", "previous", "change"}) {
      history.push_back(member + "\"" + std::string(name) + colon);
    }
    close = compact ? "}" : "\n        }";
    between = compact ? "," : ",\n        ";
    open_systems = compact ? "[" : "[\n        ";
    close_systems = compact ? "]" : "\n      ]";
  }
  std::string first, node, posts, via, address, close, between, open_systems, close_systems;
  std::vector<std::string> identity;  // name, location, sysop, status
  std::vector<std::string> history;   // first_seen, last_seen, previous, change
};

const RowLayout& row_layout(bool compact) {
  // Both layouts are built on the first call, which the language makes safe across threads, and
  // are const from then on, so areas made in parallel can share them.
  static const RowLayout indented(false), one_line(true);
  return compact ? one_line : indented;
}

void append_number(std::string& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion cannot run out of room and its error
  // code is not looked at.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// `bytes` as a JSON string of their glyphs; `scratch` holds the glyphs.
void append_glyph_string(std::string& out, std::string_view bytes, const Cp437Glyphs& glyphs,
                         std::string& scratch) {
  if (json_needs_no_escape(bytes)) {  // printable ASCII: its own glyphs, nothing to escape
    out += '"';
    out += bytes;
    out += '"';
    return;
  }
  // Clearing keeps the capacity, so one buffer serves many strings. `bytes` must not point into
  // `scratch`, which is overwritten here.
  scratch.clear();
  append_glyphs(scratch, bytes, glyphs);
  append_json_string(out, scratch);
}

// The longest node a row is laid out for in one piece (json_row_at_once()).
constexpr std::size_t kNodeAtOnce = 64;

// Copies `text` to `at`, and gives the byte after it.
char* put(char* at, std::string_view text) {
  // Nothing checks the room left: the caller must have measured the whole row beforehand.
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Writes the text's size plus two bytes and escapes nothing, so the text must already be fit for a
// JSON string.
char* put_quoted(char* at, std::string_view text) {
  *at++ = '"';
  at = put(at, text);
  *at++ = '"';
  return at;
}

// The row of `system` appended in one piece, laid out in a buffer of its own, for a row of
// printable ASCII without identity or history fields, a node of up to kNodeAtOnce bytes: the most
// rows, which are otherwise a dozen appends each (bench/README.md, "JSON rows laid out at
// once"). False, nothing appended, for any other row.
bool json_row_at_once(std::string& out, const RowLayout& layout, const ListedSystem& system) {
  const std::string_view network = network_name(system.network), via = via_name(system.via_gateway);
  // These tests come before anything is written, because put_quoted() copies the node and network
  // as they are.
  if (system.node.size() > kNodeAtOnce || !json_needs_no_escape(system.node) ||
      !json_needs_no_escape(network)) {
    return false;
  }
  // An upper bound on the row: 8 for the quotes around four strings and 24 for the digits of the
  // posts. The indented pieces take 116 bytes, so with a node of 64 the sum is 212, which leaves
  // 300 of the buffer for network, via and address. A member added to the row has to be added here
  // too.
  const std::size_t most = layout.first.size() + layout.node.size() + layout.posts.size() +
                           layout.via.size() + layout.address.size() + layout.close.size() +
                           network.size() + system.node.size() + via.size() +
                           system_address_room(system) + 8 + 24;
  char row[512];
  // A row that might not fit goes the long way instead of being cut short.
  if (most > sizeof row) return false;
  char* at = put(row, layout.first);
  at = put_quoted(at, network);
  at = put(at, layout.node);
  at = put_quoted(at, system.node);
  at = put(at, layout.posts);
  at = std::to_chars(at, at + 24, system.posts).ptr;
  at = put(at, layout.via);
  at = put_quoted(at, via);
  at = put(at, layout.address);
  *at++ = '"';
  at = put_system_address(at, system);  // digits, ':', '/', '.', '@' and a network's name
  *at++ = '"';
  at = put(at, layout.close);
  out.append(row, static_cast<std::size_t>(at - row));
  return true;
}

void append_system(std::string& out, const RowLayout& layout, const ListedSystem& system,
                   const ListColumns& columns, const Cp437Glyphs& glyphs, std::string& scratch) {
  // Looks at what this system really has, not just at the columns asked for: with identity wanted
  // but none known for it, the row is still plain.
  const bool plain = !(columns.identity && system.identity) && !(columns.history && system.since);
  // On false `out` is untouched, so the steps below start the row afresh. They must give the same
  // text as the quick way, so a change to the common members belongs in both.
  if (plain && json_row_at_once(out, layout, system)) return;
  out += layout.first;
  append_json_string(out, network_name(system.network));
  out += layout.node;
  append_glyph_string(out, system.node, glyphs, scratch);
  out += layout.posts;
  append_number(out, system.posts);
  out += layout.via;
  append_json_string(out, via_name(system.via_gateway));
  out += layout.address;
  out += '"';
  append_system_address(out, system);  // digits, ':', '/', '.', '@' and a network's name
  out += '"';
  if (columns.identity && system.identity) {
    const std::string SystemIdentity::*fields[] = {&SystemIdentity::name, &SystemIdentity::location,
                                                   &SystemIdentity::sysop, &SystemIdentity::status};
    for (std::size_t f = 0; f < std::size(fields); ++f) {
      const std::string& value = (*system.identity).*fields[f];
      // An empty field drops the whole member, name included.
      if (value.empty()) continue;
      out += layout.identity[f];
      append_glyph_string(out, value, glyphs, scratch);
    }
  }
  if (columns.history && system.since) {
    const SystemSince& since = *system.since;
    out += layout.history[0];
    append_json_string(out, history_time(since.first_seen));
    out += layout.history[1];
    append_json_string(out, history_time(since.last_seen));
    if (since.previous) {
      out += layout.history[2];
      append_number(out, *since.previous);
    }
    out += layout.history[3];
    append_json_string(out, change_name(since.change));
  }
  out += layout.close;
}

void write_list(JsonText& json, const JsonNodeList& list, const Cp437Glyphs& glyphs) {
  json.begin_object().key("file").string(glyph_text(list.file, glyphs));
  if (!list.chosen_from.empty())
    json.key("chosen_from").string(glyph_text(list.chosen_from, glyphs));
  json.key("kind").string(list.kind);
  if (!list.network.empty()) json.key("network").string(list.network);
  // Tests whether a value is present, not what it is, so day 0 is written; likewise a false
  // `check_matched` on the next line.
  if (list.day_number) json.key("day_number").number(static_cast<std::uint64_t>(*list.day_number));
  if (list.check_matched) json.key("check_value_matched").boolean(*list.check_matched);
  json.key("entries").number(list.entries).end_object();
}

}  // namespace

std::string json_start(const JsonForm& form) {
  std::string out;
  // The object begun here is not ended here: json_end() writes its closing brace by hand. Compact
  // and without a time, the result is {"version":1,"areas":[
  JsonText json(out, 0, form.compact);
  json.begin_object().key("version").number(kJsonListVersion);
  if (!form.generated.empty()) json.key("generated").string(form.generated);
  json.key("areas");
  out += '[';  // the array's elements are the areas' parts, its close json_end()'s
  return out;
}

void append_json_area(std::string& out, std::size_t index, const ListedArea& area,
                      const Cp437Glyphs& glyphs, const ListColumns& columns, const JsonForm& form) {
  append_json_area(out, index, area, network_totals(area), glyphs, columns, form);
}

void append_json_area(std::string& out, std::size_t index, const ListedArea& area,
                      std::span<const NetworkTotal> networks, const Cp437Glyphs& glyphs,
                      const ListColumns& columns, const JsonForm& form) {
  // The separator depends on `index` alone, not on what `out` holds, so an area made in a string
  // of its own still joins correctly. The first area must therefore have index 0.
  if (index > 0) out += ',';
  if (!form.compact) out += "\n    ";
  {
    // This writer stops after the key "systems" with its object still open; the rows and the
    // closing brace are then appended directly to `out`.
    JsonText json(out, 2, form.compact);
    json.begin_object()
        .key("area")
        .string(given_name_text(area.area, glyphs))
        .key("posts")
        .number(area.posts)
        .key("networks")
        .begin_object();
    for (const NetworkTotal& total : networks) {
      json.key(network_name(total.network))
          .begin_object()
          .key("systems")
          .number(total.systems)
          .key("posts")
          .number(total.posts)
          .end_object();
    }
    json.end_object();
    if (columns.history && area.previous_run) json.key("previous_run").string(*area.previous_run);
    json.key("systems");
  }
  // Written apart because the indented opening and closing pieces would leave a blank line between
  // the brackets.
  if (area.systems.empty()) {
    out += "[]";
  } else {
    const RowLayout& layout = row_layout(form.compact);
    // An estimate per row to save regrowth, not a limit: 1000 indented systems reserve 200,000
    // bytes beyond what `out` already holds, and longer rows still grow it.
    out.reserve(out.size() + area.systems.size() * (form.compact ? 120 : 200));
    std::string scratch;
    out += layout.open_systems;
    for (std::size_t i = 0; i < area.systems.size(); ++i) {
      if (i > 0) out += layout.between;
      append_system(out, layout, area.systems[i], columns, glyphs, scratch);
    }
    out += layout.close_systems;
  }
  out += form.compact ? "}" : "\n    }";
}

void append_json_failed_area(std::string& out, std::size_t index, std::string_view area,
                             const Failure& failure, const Cp437Glyphs& glyphs,
                             const JsonForm& form) {
  // The same separator and indentation as a readable area, so a failed one can take any place in
  // the array. Having no rows, its object is closed by JsonText itself.
  if (index > 0) out += ',';
  if (!form.compact) out += "\n    ";
  JsonText json(out, 2, form.compact);
  json.begin_object()
      .key("area")
      .string(given_name_text(area, glyphs))
      .key("error")
      .begin_object()
      .key("code")
      .number(static_cast<std::uint64_t>(failure.code))
      .key("location")
      .number(static_cast<std::uint64_t>(failure.location))
      .key("message")
      .string(failure_says(failure))
      .end_object()
      .end_object();
}

std::string json_end(std::size_t areas, const ListTotals& totals, const Cp437Glyphs& glyphs,
                     const ListColumns& columns, std::span<const JsonNodeList> lists,
                     const JsonForm& form) {
  // With no areas the bracket directly follows the one from json_start(), giving []. `areas`
  // therefore has to count the elements appended, failed ones included, and is separate from
  // `totals.areas`.
  std::string out = areas == 0 || form.compact ? "]" : "\n  ]";
  out += form.compact ? ",\"totals\":" : ",\n  \"totals\": ";
  JsonText(out, 1, form.compact)
      .begin_object()
      .key("areas")
      .number(totals.areas)
      .key("posts")
      .number(totals.posts)
      .key("systems")
      .number(totals.systems)
      .end_object();
  // The column decides, not the span: with identity and no lists an empty array is written, and
  // without identity any lists passed are ignored.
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
    // Takes the overload that works out the network totals itself.
    append_json_area(out, i, areas[i], glyphs, columns, form);
  }
  return out + json_end(areas.size(), list_totals(areas), glyphs, columns, lists, form);
}

}  // namespace quorvane
