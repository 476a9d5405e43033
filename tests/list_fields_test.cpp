// End-to-end tests of the lists' system fields on the real binary: one address for every form
// a node's key takes, --by=address joining those keys into one row in every format that takes
// it, --sort=posts against an order made by hand, and json's networks and totals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/lines.h"

namespace quorvane::testing {
namespace {

using json = nlohmann::json;

// One node under the four forms its key takes in posts (1, 2, 3 and 4 posts), a key of no
// address (2), node 1500 by the network (5) and through the gateway (1), WWIVlink 2071 (2).
AreaBuilder four_forms() {
  AreaBuilder area;
  area.gateway_post("Al @ 1:105/42 Fido\r");
  for (int i = 0; i < 2; ++i) area.gateway_post("Bo @01:105/042 Fido\r");
  for (int i = 0; i < 3; ++i) area.gateway_post("Cy @1:105/42.0 Fido\r");
  for (int i = 0; i < 4; ++i) area.gateway_post("Di @1:105/42@fidonet Fido\r");
  for (int i = 0; i < 2; ++i) area.gateway_post("Ed @no:where Fido\r");
  for (int i = 0; i < 5; ++i) area.network_post(1500);
  area.gateway_post("Fa @ 1500 Fido\r");
  for (int i = 0; i < 2; ++i) area.network_post(-2071);
  return area;
}

class ListFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { four_forms().write(dir_.path(), "FOUR"); }
  RunResult run(std::vector<std::string> args) {
    return run_in(dir_.path(), {.args = std::move(args)});
  }
  // The TSV rows of `args` without the header, each as "network node posts via address".
  std::vector<std::string> tsv_rows(std::vector<std::string> args) {
    args.insert(args.begin(), "--format=tsv");
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> rows = lines_of(r.output);
    EXPECT_EQ(rows.at(0), "area\tnetwork\tnode\tposts\tvia\taddress");
    rows.erase(rows.begin());
    for (std::string& row : rows) row = row.substr(row.find('\t') + 1);
    return rows;
  }
  json document(std::vector<std::string> args, int status = 0) {
    args.insert(args.begin(), "--format=json");
    RunResult r = run(args);
    EXPECT_EQ(r.status, status) << r.errors;
    return json::parse(r.output);
  }
  TempDir dir_;
};

// The table the tests below are held to: every row of the area by key in the classic order,
// the four keys of one node each with the address 1:105/42.
const std::vector<std::string> kByKey = {
    "Fido\t 1:105/42\t1\tgateway\t1:105/42",
    "Fido\t01:105/042\t2\tgateway\t1:105/42",
    "Fido\t1:105/42.0\t3\tgateway\t1:105/42",
    "Fido\t1:105/42@fidonet\t4\tgateway\t1:105/42",
    "Fido\tno:where\t2\tgateway\t",
    "VirtualNET\t1500\t1\tgateway\t@1500.VirtualNET",
    "VirtualNET\t1500\t5\tnetwork\t@1500.VirtualNET",
    "WWIVlink\t2071\t2\tnetwork\t@2071.WWIVlink",
};

TEST_F(ListFieldsTest, TheFourFormsOfANodesKeyGiveOneAddressInEveryFormat) {
  EXPECT_EQ(tsv_rows({"FOUR.DAT"}), kByKey);
  EXPECT_EQ(tsv_rows({"--by=key", "FOUR.DAT"}), kByKey);
  RunResult csv = run({"--format=csv", "FOUR.DAT"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_NE(csv.output.find("FOUR.DAT,Fido,1:105/42@fidonet,4,gateway,1:105/42\r\n"),
            std::string::npos);
  EXPECT_NE(csv.output.find("FOUR.DAT,Fido,no:where,2,gateway,\r\n"), std::string::npos);
  const json systems = document({"FOUR.DAT"})["areas"][0]["systems"];
  ASSERT_EQ(systems.size(), kByKey.size());
  std::vector<std::string> addresses;
  for (const json& system : systems) addresses.push_back(system.at("address"));
  EXPECT_EQ(addresses,
            (std::vector<std::string>{"1:105/42", "1:105/42", "1:105/42", "1:105/42", "",
                                      "@1500.VirtualNET", "@1500.VirtualNET", "@2071.WWIVlink"}));
}

// --by=address: the four keys one row of the address with their posts added, in tsv, csv,
// json and html alike; the key of no address and the two ways node 1500's posts came stay
// rows of their own.
TEST_F(ListFieldsTest, ByAddressJoinsTheKeysOfOneAddressIntoOneRowInEveryFormat) {
  const std::vector<std::string> by_address = {
      "Fido\t1:105/42\t10\tgateway\t1:105/42",
      "Fido\tno:where\t2\tgateway\t",
      "VirtualNET\t1500\t1\tgateway\t@1500.VirtualNET",
      "VirtualNET\t1500\t5\tnetwork\t@1500.VirtualNET",
      "WWIVlink\t2071\t2\tnetwork\t@2071.WWIVlink",
  };
  EXPECT_EQ(tsv_rows({"--by=address", "FOUR.DAT"}), by_address);
  EXPECT_EQ(tsv_rows({"--by", "address", "--by=key", "FOUR.DAT"}), kByKey);  // the last wins
  RunResult csv = run({"--format=csv", "--by=address", "FOUR.DAT"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(lines_of(csv.output).size(), 1 + by_address.size());
  EXPECT_NE(csv.output.find("\r\nFOUR.DAT,Fido,1:105/42,10,gateway,1:105/42\r\n"),
            std::string::npos);
  const json area = document({"--by=address", "FOUR.DAT"})["areas"][0];
  ASSERT_EQ(area["systems"].size(), by_address.size());
  EXPECT_EQ(area["systems"][0], json::parse(R"({"network": "Fido", "node": "1:105/42",
      "posts": 10, "via": "gateway", "address": "1:105/42"})"));
  EXPECT_EQ(area["posts"], 20);
  // The page's section of the area: one row of the address instead of four of its keys.
  for (const auto& [by, rows] : {std::pair{"key", kByKey.size()}, {"address", by_address.size()}}) {
    SCOPED_TRACE(by);
    RunResult html = run({"--format=html", std::string("--by=") + by, "FOUR.DAT"});
    ASSERT_EQ(html.status, 0) << html.errors;
    const std::string section = html.output.substr(0, html.output.find("id=across"));
    std::size_t cells = 0;  // a body row's first cell (the totals' rows start with a head)
    for (std::size_t at = section.find("<tr><td>"); at != std::string::npos;
         at = section.find("<tr><td>", at + 1)) {
      ++cells;
    }
    EXPECT_EQ(cells, rows);
    EXPECT_EQ(section.find("<td>Fido<td>1:105/42<td>") != std::string::npos,
              std::string(by) == "address");
  }
}

// Most posts first, equal counts in the classic order, by key and by address; the report
// format takes the order too, its lines the classic run's.
TEST_F(ListFieldsTest, SortByPostsPutsMostPostsFirstAndEqualCountsInTheClassicOrder) {
  EXPECT_EQ(tsv_rows({"--sort=posts", "FOUR.DAT"}),
            (std::vector<std::string>{
                "VirtualNET\t1500\t5\tnetwork\t@1500.VirtualNET",
                "Fido\t1:105/42@fidonet\t4\tgateway\t1:105/42",
                "Fido\t1:105/42.0\t3\tgateway\t1:105/42",
                "Fido\t01:105/042\t2\tgateway\t1:105/42",
                "Fido\tno:where\t2\tgateway\t",
                "WWIVlink\t2071\t2\tnetwork\t@2071.WWIVlink",
                "Fido\t 1:105/42\t1\tgateway\t1:105/42",
                "VirtualNET\t1500\t1\tgateway\t@1500.VirtualNET",
            }));
  EXPECT_EQ(tsv_rows({"--sort=posts", "--by=address", "FOUR.DAT"}),
            (std::vector<std::string>{
                "Fido\t1:105/42\t10\tgateway\t1:105/42",
                "VirtualNET\t1500\t5\tnetwork\t@1500.VirtualNET",
                "Fido\tno:where\t2\tgateway\t",
                "WWIVlink\t2071\t2\tnetwork\t@2071.WWIVlink",
                "VirtualNET\t1500\t1\tgateway\t@1500.VirtualNET",
            }));
  EXPECT_EQ(tsv_rows({"--sort=classic", "FOUR.DAT"}), kByKey);
  std::vector<std::string> nodes;
  const json sorted = document({"--sort=posts", "FOUR.DAT"});
  for (const json& system : sorted["areas"][0]["systems"]) nodes.push_back(system.at("node"));
  EXPECT_EQ(nodes, (std::vector<std::string>{"1500", "1:105/42@fidonet", "1:105/42.0", "01:105/042",
                                             "no:where", "2071", " 1:105/42", "1500"}));
  // The report: the lines the classic run writes, in the order of their posts (node 1500's
  // two ways one line of 6, as in the classic tally).
  RunResult report = run({"-o", "-", "--sort=posts", "FOUR.DAT"});
  ASSERT_EQ(report.status, 0) << report.errors;
  std::vector<std::string> lines = lines_of(report.output);
  std::vector<std::string> counts;
  for (const std::string& line : lines) {
    if (line.ends_with(" Posts\r")) counts.push_back(line.substr(line.size() - 11, 4));
  }
  EXPECT_EQ(counts,
            (std::vector<std::string>{"   6", "   4", "   3", "   2", "   2", "   2", "   1"}));
  RunResult classic = run({"-o", "-", "FOUR.DAT"});
  RunResult classic_sorted = run({"-o", "-", "--sort=classic", "FOUR.DAT"});
  EXPECT_EQ(classic_sorted.output, classic.output);
  EXPECT_NE(report.output, classic.output);
  // The page ranks each row one more than the rows of more posts, in either order: ties
  // share a rank and the next rank skips them.
  for (const auto& [sort, ranks] :
       {std::pair{"posts", std::vector<std::string>{"1", "2", "3", "4", "4", "4", "7", "7"}},
        {"classic", {"7", "4", "3", "2", "4", "7", "1", "4"}}}) {
    SCOPED_TRACE(sort);
    RunResult html = run({"--format=html", std::string("--sort=") + sort, "FOUR.DAT"});
    ASSERT_EQ(html.status, 0) << html.errors;
    const std::string section = html.output.substr(0, html.output.find("id=across"));
    std::vector<std::string> shown;
    for (std::size_t at = section.find("<tr><td>"); at != std::string::npos;
         at = section.find("<tr><td>", at + 1)) {
      const std::size_t from = at + 8;
      shown.push_back(section.substr(from, section.find('<', from) - from));
    }
    EXPECT_EQ(shown, ranks);
  }
}

// The report's lines are the classic keys': --by=address is refused for it before any area
// is read, as every usage error of a list run is, on standard error alone.
TEST_F(ListFieldsTest, ByAddressIsAUsageErrorForTheReportBeforeAnythingIsRead) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-o", "-", "--by=address", "NONE.DAT"},
        {"--by=address", "-f", "report", "NONE.DAT"},
        {"--by=address", "-o", "list.tsv", "-o", "list.txt", "NONE.DAT"}}) {
    SCOPED_TRACE(::testing::PrintToString(words));
    RunResult r = run(words);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_NE(r.errors.find("--by=address is not for the report format"), std::string::npos)
        << r.errors;
  }
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"FOUR.DAT", "FOUR.bin"}));
}

// networks: each network of an area, its systems counted by address; totals: the areas read,
// their posts and their systems once each across the areas, whatever the jobs; an area that
// could not be read (-k) is in none of them.
TEST_F(ListFieldsTest, JsonTellsEachAreasNetworksAndTheTotalsOfTheAreasRead) {
  AreaBuilder second;
  second.gateway_post("Al @1:105/42 Fido\r").gateway_post("Gi @3:633/410 Fido\r");
  second.network_post(7);
  second.write(dir_.path(), "SECOND");
  AreaBuilder().write(dir_.path(), "EMPTY");
  const json expected_networks = json::parse(R"({
      "Fido": {"systems": 2, "posts": 12},
      "VirtualNET": {"systems": 1, "posts": 6},
      "WWIVlink": {"systems": 1, "posts": 2}})");
  for (std::string jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    const json doc =
        document({"-k", "-j", jobs, "FOUR.DAT", "MISSING.DAT", "SECOND.DAT", "EMPTY.DAT"}, 3);
    ASSERT_EQ(doc["areas"].size(), 4u);
    EXPECT_EQ(doc["areas"][0]["networks"], expected_networks);
    EXPECT_FALSE(doc["areas"][1].contains("networks"));  // the failed area's object
    EXPECT_EQ(doc["areas"][2]["networks"], json::parse(R"({
        "Fido": {"systems": 2, "posts": 2}, "VirtualNET": {"systems": 1, "posts": 1}})"));
    EXPECT_EQ(doc["areas"][3]["networks"], json::object());
    // 1:105/42 posts to both areas; no:where, @1500, @2071, 3:633/410, @7.
    EXPECT_EQ(doc["totals"], json::parse(R"({"areas": 3, "posts": 23, "systems": 6})"));
  }
  // By address, the same networks and totals: they count systems by address either way.
  const json joined = document({"--by=address", "FOUR.DAT", "SECOND.DAT"});
  EXPECT_EQ(joined["areas"][0]["networks"], expected_networks);
  EXPECT_EQ(joined["totals"], json::parse(R"({"areas": 2, "posts": 23, "systems": 6})"));
  // The network order is the classic one, as the keys of the document stand.
  RunResult text = run({"--format=json", "FOUR.DAT"});
  EXPECT_LT(text.output.find("\"Fido\": {"), text.output.find("\"VirtualNET\": {"));
  EXPECT_LT(text.output.find("\"VirtualNET\": {"), text.output.find("\"WWIVlink\": {"));
}

}  // namespace
}  // namespace quorvane::testing
