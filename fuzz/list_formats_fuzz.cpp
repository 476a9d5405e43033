// Fuzzes the list formats with keys and area names of any bytes: the TSV and CSV lists are
// valid UTF-8 with no control character but their separators and line ends, and read back
// (by splitting at tabs, by an RFC 4180 reader) to each row's fields, with every byte of a
// node and of the area as its glyph; the JSON document parses back with the JSON library
// to the same glyphs, networks, counts and ways; the rows come in the classic order, each
// with the network and node its report line shows, and the report list holds the banner and
// one line per key, sorted.
//
// Input: one byte, the area name's length, and the name; then systems, each one byte (its
// key's length in the low 6 bits, 0x40: through the gateway, 0x80: a count beyond 16 bits)
// and the key's bytes.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "listing/classic_order.h"
#include "listing/glyph_text.h"
#include "listing/json_list.h"
#include "listing/report_list.h"
#include "listing/system_address.h"
#include "listing/table_formats.h"
#include "platform/cp437_conversion.h"
#include "property.h"
#include "report/banner_text.h"
#include "report/report_line.h"
#include "support/row_fields.h"
#include "support/utf8.h"
#include "tallied_input.h"

namespace {

using namespace quorvane;
using namespace quorvane::fuzz;

AreaCount area_of(std::string_view input) {
  AreaCount count;
  std::size_t name_length =
      std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
  count.area = std::string(input.substr(1, name_length));
  input.remove_prefix(1 + name_length);
  append_tallied_systems(count, input);
  return count;
}

/// The text is valid UTF-8 and holds no control character but those in `allowed`.
void check_text(std::string_view text, std::u32string_view allowed) {
  std::optional<std::u32string> points = quorvane::testing::decode_utf8(text);
  FUZZ_CHECK(points.has_value());
  std::u32string others = *points;
  std::erase_if(others, [&](char32_t p) { return allowed.find(p) != std::u32string_view::npos; });
  FUZZ_CHECK(!quorvane::testing::has_control_character(others));
}

std::vector<std::string> split(std::string_view line, char separator) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

/// The records of an RFC 4180 text, each CR LF ended: fields apart by commas, a quoted
/// field's doubled quotes read as one.
std::vector<std::vector<std::string>> read_csv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record(1);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"' && record.back().empty()) {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          record.back() += '"';
          ++i;
        } else if (text[i] == '"') {
          break;
        } else {
          record.back() += text[i];
        }
      }
      FUZZ_CHECK(i < text.size());  // the quote closes
      ++i;
      FUZZ_CHECK(i < text.size() && (text[i] == ',' || text[i] == '\r'));
      continue;
    }
    if (text[i] == ',') {
      record.emplace_back();
    } else if (text[i] == '\r') {
      FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
      records.push_back(std::move(record));
      record.assign(1, std::string());
      ++i;
    } else {
      FUZZ_CHECK(text[i] != '"' && text[i] != '\n');
      record.back() += text[i];
    }
    ++i;
  }
  FUZZ_CHECK(record == std::vector<std::string>(1));  // the last record is ended
  return records;
}

void check_tables(const ListedArea& listed, const Cp437Glyphs& glyphs) {
  const std::string area_text = given_name_text(listed.area, glyphs);
  const std::string tsv = tsv_list({&listed, 1}, glyphs);
  check_text(tsv, U"\t\n");
  std::vector<std::string> lines = split(tsv, '\n');
  FUZZ_CHECK(lines.size() == listed.systems.size() + 2 && lines.back().empty());
  const std::string csv = csv_list({&listed, 1}, glyphs);
  check_text(csv, U"\r\n");
  std::vector<std::vector<std::string>> records = read_csv(csv);
  FUZZ_CHECK(records.size() == listed.systems.size() + 1);
  FUZZ_CHECK(split(lines[0], '\t') == records[0]);
  for (std::size_t i = 0; i < listed.systems.size(); ++i) {
    const std::vector<std::string> fields =
        quorvane::testing::row_fields(area_text, listed.systems[i], {}, glyphs);
    FUZZ_CHECK(fields[0] == area_text && fields[2] == glyph_text(listed.systems[i].node, glyphs));
    FUZZ_CHECK(split(lines[i + 1], '\t') == fields);
    FUZZ_CHECK(records[i + 1] == fields);
  }
}

void check_json(const ListedArea& listed, const Cp437Glyphs& glyphs) {
  const std::string text = json_list({&listed, 1}, glyphs);
  check_text(text, U"\n");
  const nlohmann::json document = nlohmann::json::parse(text);  // throws, and so stops, if not JSON
  FUZZ_CHECK(document.at("version") == 1 && document.at("areas").size() == 1);
  const nlohmann::json& area = document["areas"][0];
  FUZZ_CHECK(area.at("area") == given_name_text(listed.area, glyphs));
  FUZZ_CHECK(area.at("posts").get<std::uint64_t>() == listed.posts);
  const nlohmann::json& systems = area.at("systems");
  FUZZ_CHECK(systems.size() == listed.systems.size());
  for (std::size_t i = 0; i < listed.systems.size(); ++i) {
    const ListedSystem& system = listed.systems[i];
    FUZZ_CHECK(systems[i].at("node") == glyph_text(system.node, glyphs));
    FUZZ_CHECK(systems[i].at("network") == network_name(system.network));
    FUZZ_CHECK(systems[i].at("posts").get<std::uint64_t>() == system.posts);
    FUZZ_CHECK(systems[i].at("via") == (system.via_gateway ? "gateway" : "network"));
    // An address is its own address: read again, it gives itself.
    const std::string address = systems[i].at("address");
    FUZZ_CHECK(address == system_address(system));
    if (system.network == Network::kFido && !address.empty()) {
      ListedSystem again = system;
      again.node = address;
      FUZZ_CHECK(system_address(again) == address);
    }
  }
  // The networks' posts are the area's, and one area's systems are its networks' systems.
  std::uint64_t posts = 0, counted = 0;
  for (const auto& [name, network] : area.at("networks").items()) {
    FUZZ_CHECK(network.at("systems").get<std::uint64_t>() > 0);
    posts += network.at("posts").get<std::uint64_t>();
    counted += network.at("systems").get<std::uint64_t>();
  }
  FUZZ_CHECK(posts == listed.posts);
  const nlohmann::json& totals = document.at("totals");
  FUZZ_CHECK(totals.at("areas") == 1 && totals.at("posts").get<std::uint64_t>() == listed.posts);
  FUZZ_CHECK(totals.at("systems").get<std::uint64_t>() == counted);
}

/// `row` says what the report line of `key` shows: its network, and its node as the line's
/// node field without the padding (a FidoNet address as the key holds it).
void check_row_of_line(const ListedSystem& row, const std::string& key, const std::string& line) {
  FUZZ_CHECK(line.starts_with(network_name(row.network)));
  if (row.network == Network::kFido) {
    FUZZ_CHECK(row.node == key);
    return;
  }
  std::size_t field = line.find_first_not_of(' ', line.find(" Node ") + 6);
  FUZZ_CHECK(line.compare(field, row.node.size() + 1, row.node + " ") == 0);
}

/// The report list: the banner, then one sorted line per distinct key.
void check_report(const AreaCount& count) {
  const std::string report = report_list(count);
  const std::string banner = banner_file_text(kTitle, kDateText);
  FUZZ_CHECK(report.starts_with(banner));
  std::set<std::string> keys;
  for (const TalliedSystem& system : count.systems) keys.insert(system.key);
  std::vector<std::string> lines;
  for (const std::string& key : keys) {
    std::uint64_t posts = 0;
    for (const TalliedSystem& system : count.systems) posts += system.key == key ? system.posts : 0;
    lines.emplace_back();
    append_wide_report_line(lines.back(), key, posts);
  }
  std::sort(lines.begin(), lines.end(), classic_line_before);
  std::string expected = banner;
  for (const std::string& line : lines) expected += line + "\r\n";
  FUZZ_CHECK(report == expected);
}

/// --by=address keeps every post and gives each address one row for each way its posts came;
/// --sort=posts is the classic order of `listed` sorted by posts, equal counts kept in it.
void check_choices(const AreaCount& count, const ListedArea& listed) {
  for (RowOrder order : {RowOrder::kClassic, RowOrder::kPosts}) {
    const ListedArea joined = list_area(count, {.by = RowsBy::kAddress, .order = order});
    std::uint64_t posts = 0;
    std::set<std::string> rows;
    for (const ListedSystem& system : joined.systems) {
      posts += system.posts;
      const std::string address = system_address(system);
      if (address.empty()) continue;
      if (system.network == Network::kFido) FUZZ_CHECK(system.node == address);
      FUZZ_CHECK(rows.insert(address + (system.via_gateway ? " g" : " n")).second);
    }
    FUZZ_CHECK(posts == count.posts && joined.systems.size() <= count.systems.size());
  }
  const ListedArea by_posts = list_area(count, {.order = RowOrder::kPosts});
  std::vector<ListedSystem> expected = listed.systems;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const ListedSystem& a, const ListedSystem& b) { return a.posts > b.posts; });
  FUZZ_CHECK(by_posts.systems.size() == expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    FUZZ_CHECK(by_posts.systems[i].node == expected[i].node &&
               by_posts.systems[i].posts == expected[i].posts &&
               by_posts.systems[i].via_gateway == expected[i].via_gateway);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const AreaCount count = area_of(bytes(data, size));
  const ListedArea listed = list_area(count);
  FUZZ_CHECK(listed.systems.size() == count.systems.size() && listed.area == count.area);
  std::vector<std::string> lines;
  for (std::size_t i : classic_order(count.systems)) {
    lines.emplace_back();
    append_wide_report_line(lines.back(), count.systems[i].key, count.systems[i].posts);
    check_row_of_line(listed.systems[lines.size() - 1], count.systems[i].key, lines.back());
  }
  FUZZ_CHECK(std::is_sorted(lines.begin(), lines.end(), classic_line_before));
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  check_tables(listed, glyphs);
  check_json(listed, glyphs);
  check_report(count);
  check_choices(count, listed);
  return 0;
}
