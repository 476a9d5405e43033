#include "listing/list_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "listing/json_list.h"
#include "listing/report_list.h"
#include "listing/table_formats.h"
#include "platform/cp437_conversion.h"

namespace quorvane {
namespace {

// Names for the FidoNet systems alone, as a nodelist would give them.
class FidoNames : public SystemNames {
 public:
  std::optional<SystemIdentity> identity(const ListedSystem& row) const override {
    if (row.network != Network::kFido) return std::nullopt;
    return SystemIdentity{.name = "Board " + row.node,
                          .location = "Town, \"Quoted\"",
                          .sysop = "Sysop",
                          .status = "listed"};
  }
  std::string report_suffix(std::string_view key) const override {
    return key.find(':') == std::string_view::npos ? "" : "  Board " + std::string(key);
  }
  std::vector<JsonNodeList> lists_read() const override {
    return {{.file = "NODELIST.359", .kind = "nodelist", .day_number = 359, .entries = 2}};
  }
};

std::vector<AreaCount> some_areas() {
  return {{.area = "AREA1.DAT",
           .posts = 26,
           .systems = {{.key = " 1500", .via_gateway = false, .posts = 18},
                       {.key = "1:105/42", .via_gateway = true, .posts = 3},
                       {.key = "-733", .via_gateway = false, .posts = 5}}},
          {.area = "EMPTY.DAT", .posts = 0, .systems = {}},
          {.area = "Ü\tODD,\"NAME\".DAT",
           .posts = 2,
           .systems = {{.key = "2:250/1200.15", .via_gateway = true, .posts = 2}}}};
}

// The list `writer` makes of `counts`: its start, each area's part in turn, its end.
std::string written(const ListWriter& writer, const std::vector<AreaCount>& counts) {
  std::string out = writer.start();
  for (std::size_t i = 0; i < counts.size(); ++i) out += writer.area_part(i, counts[i]);
  return out + writer.end(counts.size());
}

std::vector<ListedArea> named_areas(const std::vector<AreaCount>& counts,
                                    const SystemNames* names) {
  std::vector<ListedArea> areas;
  for (const AreaCount& count : counts) areas.push_back(named_area(count, names));
  return areas;
}

TEST(ListWriter, EachFormatWritesTheWholeListOfItsAreasInTurn) {
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  const FidoNames fido;
  const std::vector<AreaCount> all = some_areas();
  for (const SystemNames* names :
       {static_cast<const SystemNames*>(nullptr), static_cast<const SystemNames*>(&fido)}) {
    SCOPED_TRACE(names == nullptr ? "without names" : "with names");
    const WriterContext context{.glyphs = glyphs, .names = names};
    const ListColumns columns{.identity = names != nullptr};
    for (std::size_t n = 0; n <= all.size(); ++n) {
      SCOPED_TRACE(n);
      const std::vector<AreaCount> counts(all.begin(), all.begin() + n);
      const std::vector<ListedArea> areas = named_areas(counts, names);
      const std::vector<JsonNodeList> lists =
          names ? names->lists_read() : std::vector<JsonNodeList>{};
      EXPECT_EQ(written(*make_list_writer(ListFormat::kTsv, context), counts),
                tsv_list(areas, glyphs, columns));
      EXPECT_EQ(written(*make_list_writer(ListFormat::kCsv, context), counts),
                csv_list(areas, glyphs, columns));
      EXPECT_EQ(written(*make_list_writer(ListFormat::kJson, context), counts),
                json_list(areas, glyphs, columns, lists));
    }
    const std::vector<AreaCount> one(all.begin(), all.begin() + 1);
    const std::string report = written(*make_list_writer(ListFormat::kReport, context), one);
    EXPECT_EQ(
        report,
        names ? report_list(all[0], [&](std::string_view key) { return names->report_suffix(key); })
              : report_list(all[0]));
    EXPECT_EQ(report.find("Board 1:105/42") != std::string::npos, names != nullptr);
  }
}

// A part made from a count the writer may take is the part made from a count kept, in every
// format, for an area whose keys hold more than a batch of rows (long FidoNet keys, 17 MB).
// The table formats give up the keys as their rows are made, and the memory once a batch's
// keys are given up; the other formats leave the count as it was.
TEST(ListWriter, APartMadeFromACountTakenIsThePartOfTheCountKept) {
  static int given_back = 0;
  given_back = 0;
  const WriterContext context{.glyphs = system_cp437_glyphs(),
                              .give_back_memory = [] { ++given_back; }};
  AreaCount count{.area = "LONG.DAT", .posts = 0, .systems = {}};
  for (int i = 0; i < 530; ++i) {
    std::string key = "1:" + std::to_string(530 - i) + "/";
    key += std::string(32 * 1024 - key.size(), static_cast<char>(i % 100 ? 'a' : 0x80));
    count.systems.push_back({.key = key, .via_gateway = true, .posts = 1u + i % 3});
    count.posts += count.systems.back().posts;
  }
  count.systems.push_back({.key = " 1500", .via_gateway = false, .posts = 2});
  count.posts += 2;
  struct Case {
    ListFormat format;
    bool gives_up_keys;
  };
  for (const Case& c : {Case{ListFormat::kTsv, true}, Case{ListFormat::kCsv, true},
                        Case{ListFormat::kJson, false}, Case{ListFormat::kReport, false}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    given_back = 0;
    const std::unique_ptr<ListWriter> writer = make_list_writer(c.format, context);
    const std::string kept = writer->area_part(0, count);
    AreaCount taken = count;
    EXPECT_EQ(writer->area_part_taking(0, std::move(taken)), kept);
    const bool keys_left = std::any_of(taken.systems.begin(), taken.systems.end(),
                                       [](const TalliedSystem& s) { return !s.key.empty(); });
    EXPECT_EQ(keys_left, !c.gives_up_keys);
    EXPECT_EQ(given_back > 0, c.gives_up_keys);
  }
}

// The JSON document made in pieces is the one the JSON library lays out whole: read back and
// written again by it, indented by two blanks, it gives the same bytes.
TEST(ListWriter, TheJsonMadeInPiecesIsTheDocumentLaidOutWhole) {
  const FidoNames fido;
  const std::vector<AreaCount> all = some_areas();
  for (const SystemNames* names :
       {static_cast<const SystemNames*>(nullptr), static_cast<const SystemNames*>(&fido)}) {
    for (std::size_t n = 0; n <= all.size(); ++n) {
      SCOPED_TRACE(n);
      const std::vector<AreaCount> counts(all.begin(), all.begin() + n);
      const std::string text = written(
          *make_list_writer(ListFormat::kJson, {.glyphs = system_cp437_glyphs(), .names = names}),
          counts);
      EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
    }
  }
}

// Compact, the document is the indented one on a line of its own, as the JSON library
// writes it without indent; "generated" stands after "version".
TEST(ListWriter, CompactJsonIsTheSameDocumentOnOneLine) {
  const FidoNames fido;
  const std::vector<AreaCount> all = some_areas();
  for (const SystemNames* names :
       {static_cast<const SystemNames*>(nullptr), static_cast<const SystemNames*>(&fido)}) {
    for (std::size_t n = 0; n <= all.size(); ++n) {
      SCOPED_TRACE(n);
      const std::vector<AreaCount> counts(all.begin(), all.begin() + n);
      WriterContext context{
          .glyphs = system_cp437_glyphs(), .names = names, .generated = "2027-01-03T17:00:00Z"};
      const std::string indented = written(*make_list_writer(ListFormat::kJson, context), counts);
      context.compact = true;
      const std::string compact = written(*make_list_writer(ListFormat::kJson, context), counts);
      const nlohmann::ordered_json document = nlohmann::ordered_json::parse(indented);
      EXPECT_EQ(nlohmann::ordered_json::parse(compact), document);
      EXPECT_EQ(compact, document.dump() + "\n");
      EXPECT_EQ(compact.find('\n'), compact.size() - 1);
      EXPECT_EQ(std::next(document.begin()).key(), "generated");
      EXPECT_EQ(document.at("generated"), "2027-01-03T17:00:00Z");
    }
  }
}

// The page's end, long enough to come in several pieces, comes whole and in order: the index
// first, then every system across the areas in a row of its own, most posts first, and the
// page closed once, at the end.
TEST(ListWriter, ThePagesEndInPiecesHoldsEverySystemOnceInOrder) {
  const std::unique_ptr<ListWriter> writer =
      make_list_writer(ListFormat::kHtml, {.glyphs = system_cp437_glyphs()});
  constexpr int kSystems = 60000;  // some 2.5 MB of rows: several pieces
  AreaCount count{.area = "MANY.DAT", .posts = 0, .systems = {}};
  for (int i = 1; i <= kSystems; ++i) {
    count.systems.push_back({.key = "1:" + std::to_string(i) + "/1",
                             .via_gateway = true,
                             .posts = static_cast<std::uint64_t>(i)});
    count.posts += i;
  }
  EXPECT_FALSE(writer->area_part(0, count).empty());
  std::vector<std::string> pieces;
  writer->end_in_pieces(1, [&](std::string&& piece) { pieces.push_back(std::move(piece)); });
  EXPECT_GT(pieces.size(), 1u);
  std::string end;
  for (const std::string& piece : pieces) end += piece;
  EXPECT_TRUE(end.starts_with("<nav"));
  EXPECT_TRUE(end.ends_with("</main>\n</body>\n</html>\n"));
  EXPECT_EQ(end.find("</html>"), end.size() - 8);
  const std::size_t across = end.find("<section id=across");
  ASSERT_NE(across, std::string::npos);
  // Each body row of the last table: rank, network, address, areas, posts.
  std::vector<std::string> nodes, expected;
  const std::string row = "<tr><td>";
  for (std::size_t at = end.find(row, across); at != std::string::npos; at = end.find(row, at)) {
    at += row.size();
    for (int cell = 0; cell < 2; ++cell) at = end.find("<td>", at) + 4;
    nodes.push_back(end.substr(at, end.find('<', at) - at));
  }
  for (int i = kSystems; i >= 1; --i) expected.push_back("1:" + std::to_string(i) + "/1");
  EXPECT_EQ(nodes, expected);
}

TEST(ListFormat, EachFormatIsFoundByItsName) {
  for (ListFormat format :
       {ListFormat::kReport, ListFormat::kTsv, ListFormat::kCsv, ListFormat::kJson}) {
    EXPECT_EQ(list_format_named(list_format_name(format)), format);
    EXPECT_EQ(lists_several_areas(format), format != ListFormat::kReport);
  }
  EXPECT_EQ(list_format_name(ListFormat::kCsv), "csv");
  EXPECT_EQ(list_format_named("JSON"), std::nullopt);
  EXPECT_EQ(list_format_named(""), std::nullopt);
  EXPECT_EQ(list_format_choices(), "report, tsv, csv, json or html");
}

}  // namespace
}  // namespace quorvane
