// End-to-end tests of the node lists that a board keeps as a series, NODELIST.ddd and the
// archives NODELIST.Ldd: the newest chosen by the lists' own dates.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/node_lists.h"

namespace quorvane::testing {
namespace {

using json = nlohmann::json;

constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t k2027Jan3 = 1'798'995'600;  // 2027-01-03T17:00:00Z

// A nodelist of `date` (no year when empty) and `day` in which 1:105/42 is named `name`.
std::string list_naming(const std::string& name, int day, const std::string& date) {
  return checked_list(crlf_lines({"Zone,1,North_America,Anytown,Keeper,1-555-0100,9600,CM",
                                  "Host,105,Net_105,Portland_OR,Keeper,1-503-555-0105,9600,CM",
                                  "," + std::string("42,") + name + ",Beaverton_OR,Sysop,-,9600,"}),
                      day, 0, date);
}

void set_modified(const std::string& path, std::int64_t seconds) {
  const timespec times[2] = {{.tv_sec = seconds, .tv_nsec = 0}, {.tv_sec = seconds, .tv_nsec = 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat");
}

class ListSeriesTest : public ::testing::Test {
 protected:
  ListSeriesTest() {
    AreaBuilder area;
    area.gateway_post("Al @1:105/42 Fido\r");
    area.write(dir_.path(), "AREA1");
    ::mkdir(dir_.file("fido").c_str(), 0755);
    // Written in an order that neither the names nor the times would choose by.
    add("NODELIST.358", list_naming("Day_358_of_2026", 358, "Thursday, December 24, 2026"),
        k2027Jan3 + 2 * kDay);
    add("NODELIST.003", list_naming("Day_3_of_2027", 3, "Sunday, January 3, 2027"),
        k2027Jan3 - 20 * kDay);
    add("nodelist.010", list_naming("Day_10_No_Year", 10, ""), k2027Jan3 - kDay);
    add("NODELIST.TXT", list_naming("Not_Of_The_Series", 999, ""), k2027Jan3 + 9 * kDay);
  }
  void add(const std::string& name, const std::string& bytes, std::int64_t modified) {
    write_file(dir_.file("fido/" + name), bytes);
    set_modified(dir_.file("fido/" + name), modified);
  }
  // The json of a run with `option`, and what it named 1:105/42.
  RunResult run(const std::string& option) {
    return run_in(dir_.path(), {.args = {"--format=json", "AREA1.DAT", option}});
  }
  static std::string name_of_42(const RunResult& r) {
    return json::parse(r.output)["areas"][0]["systems"][0].value("name", "");
  }
  TempDir dir_;
};

TEST_F(ListSeriesTest, TheNewestByTheListsOwnDateIsReadAndNamedInTheJson) {
  for (const std::string base : {"fido/NODELIST", "fido/nodelist", "fido/NodeList"}) {
    SCOPED_TRACE(base);
    RunResult r = run("--nodelist=" + base);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(name_of_42(r), "Day 3 of 2027");
    const json document = json::parse(r.output);
    const json& list = document["lists"][0];
    EXPECT_EQ(list["file"], "fido/NODELIST.003");
    EXPECT_EQ(list["chosen_from"], base);
    EXPECT_EQ(list["day_number"], 3);
    EXPECT_EQ(list["check_value_matched"], true);
  }
  // A list named by its file is told as before, with no chosen_from.
  RunResult named = run("--nodelist=fido/NODELIST.358");
  ASSERT_EQ(named.status, 0) << named.errors;
  EXPECT_EQ(name_of_42(named), "Day 358 of 2026");
  EXPECT_FALSE(json::parse(named.output)["lists"][0].contains("chosen_from"));
}

// A first line without a year: the time the file was written dates it, here 2027-01-04.
TEST_F(ListSeriesTest, AListWithoutAYearIsDatedByItsTime) {
  set_modified(dir_.file("fido/nodelist.010"), k2027Jan3 + kDay);
  RunResult r = run("--nodelist=fido/NODELIST");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(name_of_42(r), "Day 10 No Year");
  EXPECT_EQ(json::parse(r.output)["lists"][0]["file"], "fido/nodelist.010");
}

TEST_F(ListSeriesTest, APointlistSeriesIsChosenTheSameWay) {
  add("PTS.002",
      checked_list(crlf_lines({"Boss,1:105/42", ",1,Old,Kew,K,-,300,"}), 2, 0,
                   "Saturday, January 2, 2027"),
      k2027Jan3);
  add("PTS.365",
      checked_list(crlf_lines({"Boss,1:105/42", ",1,Older,Kew,K,-,300,"}), 365, 0,
                   "Thursday, December 31, 2026"),
      k2027Jan3 + kDay);
  RunResult r =
      run_in(dir_.path(), {.args = {"--format=json", "AREA1.DAT", "--pointlist=fido/PTS"}});
  ASSERT_EQ(r.status, 0) << r.errors;
  const json document = json::parse(r.output);
  const json& list = document["lists"][0];
  EXPECT_EQ(list["file"], "fido/PTS.002");
  EXPECT_EQ(list["kind"], "pointlist");
}

TEST_F(ListSeriesTest, NoFileOfTheSeriesFailsNamingThePathAndTheNamesLookedFor) {
  const struct {
    std::string option;
    std::string diagnostic;
  } cases[] = {
      {"--nodelist=fido/POINTS",
       "quorvane: fido/POINTS: no such file, nor a list named POINTS.nnn or POINTS.Xnn (any "
       "letter case) in fido/ (error 53 at 450)"},
      {"--pointlist=NODELIST",
       "quorvane: NODELIST: no such file, nor a list named NODELIST.nnn or NODELIST.Xnn (any "
       "letter case) here (error 53 at 450)"},
      {"--nodelist=none/NODELIST", "quorvane: none/NODELIST: no such directory (error 76 at 450)"},
      // A name with an extension names a file, not a series.
      {"--nodelist=fido/NODELIST.359",
       "quorvane: fido/NODELIST.359: no such file (error 53 at 450)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    RunResult r = run(c.option);
    EXPECT_EQ(r.status, std::stoi(c.diagnostic.substr(c.diagnostic.find("error ") + 6, 2)));
    EXPECT_EQ(r.errors, c.diagnostic + "\n");
    EXPECT_EQ(r.output, "");
  }
}

}  // namespace
}  // namespace quorvane::testing
