// End-to-end tests of the hourly page's run: a list run told to keep going (-k) past an area
// or a node list that cannot be read, several outputs from one reading, the run's time in the
// JSON list (SOURCE_DATE_EPOCH) and the compact JSON.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

using nlohmann::ordered_json;
using Contents = std::map<std::string, std::string>;

class KeepGoingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sample_area().write(dir_.path(), "GENERAL");
    AreaBuilder()
        .network_post(1)
        .raw_record(header_record("FIDO GATEWAY", 0).substr(0, 100))
        .write(dir_.path(), "SHORT");
    AreaBuilder().network_post(7).network_post(7).write(dir_.path(), "SYSOPS");
  }
  RunResult run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    return run_in(dir_.path(), {.args = std::move(args), .extra_env = std::move(env)});
  }
  TempDir dir_;
};

const char kShortFailure[] =
    "quorvane: SHORT.DAT: the last header record is too short for a gateway post (error 5 at "
    "251)\n";

// Python's json module reads the document back: `program` gets it as `doc`.
std::string python_on(const std::string& file, const std::string& program) {
  TempDir scripts;
  write_file(scripts.file("check.py"),
             "import json, sys\ndoc = json.load(open(sys.argv[1], encoding='utf-8'))\n" + program);
  RunResult r = run_in(scripts.path(),
                       {.args = {scripts.file("check.py"), file}, .program = "/usr/bin/python3"});
  return r.output + r.errors;
}

TEST_F(KeepGoingTest, AnAreaThatFailsStandsInTheListWithItsErrorAndTheStatusIsThree) {
  write_file(dir_.file("page.json"), "the last page\n");
  const Contents before = dir_.contents();
  // Without -k: nothing written, the failure's own status.
  RunResult failed =
      run({"-f", "json", "-o", "page.json", "GENERAL.DAT", "SHORT.DAT", "SYSOPS.DAT"});
  EXPECT_EQ(failed.status, 5);
  EXPECT_EQ(failed.errors, kShortFailure);
  EXPECT_EQ(dir_.contents(), before);
  // With -k: the list of the two areas read, the third in its place with its error.
  RunResult kept =
      run({"-k", "-f", "json", "-o", "page.json", "GENERAL.DAT", "SHORT.DAT", "SYSOPS.DAT"});
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.errors, kShortFailure);
  EXPECT_EQ(kept.output, "");
  const ordered_json doc = ordered_json::parse(read_file(dir_.file("page.json")));
  ASSERT_EQ(doc.at("areas").size(), 3u);
  EXPECT_EQ(doc["areas"][0]["area"], "GENERAL.DAT");
  EXPECT_EQ(doc["areas"][1], ordered_json::parse(R"({"area": "SHORT.DAT", "error": {"code": 5,
      "location": 251, "message": "the last header record is too short for a gateway post"}})"));
  EXPECT_EQ(doc["areas"][2]["area"], "SYSOPS.DAT");
  EXPECT_EQ(doc["areas"][2]["posts"], 2);
  EXPECT_EQ(python_on(dir_.file("page.json"),
                      "print([a.get('error', {}).get('code') for a in doc['areas']])\n"),
            "[None, 5, None]\n");
  // In tsv the failed area has no rows; standard error names it.
  RunResult tsv = run({"-k", "-f", "tsv", "GENERAL.DAT", "SHORT.DAT", "SYSOPS.DAT"});
  EXPECT_EQ(tsv.status, 3);
  EXPECT_EQ(tsv.errors, kShortFailure);
  EXPECT_EQ(tsv.output.find("SHORT.DAT"), std::string::npos);
  EXPECT_NE(tsv.output.find("SYSOPS.DAT\tVirtualNET\t7\t2\tnetwork\t@7.VirtualNET\n"),
            std::string::npos);
}

TEST_F(KeepGoingTest, EveryFailedAreaIsNamedInTheOrderGiven) {
  RunResult r = run({"-k", "-f", "csv", "-j", "4", "MISSING.DAT", "GENERAL.DAT", "SHORT.DAT"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.errors,
            "quorvane: MISSING.DAT: no such file (error 53 at 110)\n" + std::string(kShortFailure));
  EXPECT_NE(r.output.find("GENERAL.DAT,Fido,1:105/42,3,gateway,1:105/42"), std::string::npos);
}

TEST_F(KeepGoingTest, AMissingNodeListIsAWarningAndTheListHasNoNames) {
  RunResult without_k = run({"-f", "tsv", "--nodelist=NODELIST.359", "GENERAL.DAT"});
  EXPECT_EQ(without_k.status, 53);
  EXPECT_EQ(without_k.output, "");
  RunResult r = run({"-k", "-f", "json", "--nodelist=NODELIST.359", "GENERAL.DAT"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.errors, "quorvane: NODELIST.359: no such file (error 53 at 450)\n");
  const ordered_json doc = ordered_json::parse(r.output);
  EXPECT_EQ(doc.at("lists"), ordered_json::array());
  for (const ordered_json& system : doc["areas"][0]["systems"]) {
    EXPECT_FALSE(system.contains("name")) << system;
  }
}

TEST_F(KeepGoingTest, SeveralOutputsFromOneReadingAreThoseOfSingleRuns) {
  RunResult all = run({"-o", "a.json", "-o", "a.csv", "-o", "a.tsv", "-o", "a.txt", "GENERAL.DAT"});
  ASSERT_EQ(all.status, 0) << all.errors;
  EXPECT_EQ(all.output, "");
  for (const char* format : {"json", "csv", "tsv"}) {
    RunResult one = run({"-f", format, "GENERAL.DAT"});
    EXPECT_EQ(read_file(dir_.file(std::string("a.") + format)), one.output) << format;
  }
  EXPECT_EQ(read_file(dir_.file("a.txt")), run({"-f", "report", "GENERAL.DAT"}).output);
  // --format names the format of every output; without it a name of no format is refused
  // before any area is read (the area below is missing).
  RunResult given = run({"-f", "json", "-o", "page", "-o", "page.tsv", "GENERAL.DAT"});
  ASSERT_EQ(given.status, 0) << given.errors;
  EXPECT_EQ(read_file(dir_.file("page")), read_file(dir_.file("page.tsv")));
  const Contents before = dir_.contents();
  RunResult unknown = run({"-o", "page.html5", "-o", "b.json", "NOWHERE.DAT"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.output, "");
  EXPECT_EQ(
      unknown.errors.rfind("quorvane: page.html5: no format for its name; give "
                           "--format=FORMAT, or end it in .json, .csv, .tsv, .html, .htm or .txt\n",
                           0),
      0u)
      << unknown.errors;
  EXPECT_EQ(dir_.contents(), before);
}

// One of three outputs on a small file system that fills: that one is told and left as it
// was, the others are written, and the status is the full disk's.
TEST_F(KeepGoingTest, AnOutputThatCannotBeWrittenLeavesItsFileAndNotTheOthers) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  if (!test_runner().empty()) GTEST_SKIP() << "a mount is Linux's";
  // Areas large enough that their JSON does not fit in 64 KB.
  AreaBuilder big;
  for (int node = 1; node <= 3000; ++node) big.network_post(node);
  big.write(dir_.path(), "BIG");
  TempDir small;
  // In a mount namespace of its own: a 64 KB tmpfs on `small` holds the last page.
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99\n"
      "printf 'the last page\\n' > \"$1/page.json\"\n"
      "\"$2\" -o \"$1/page.json\" -o b.csv -o c.tsv BIG.DAT; status=$?\n"
      "printf 'page: '; cat \"$1/page.json\"; ls -A \"$1\"; exit $status\n";
  RunResult r = run_in(dir_.path(), {.args = {"--mount", "--propagation", "private", "/bin/sh",
                                              "-c", script, "sh", small.path(), test_binary()},
                                     .program = "/usr/bin/unshare"});
  if (r.status == 99) GTEST_SKIP() << "no tmpfs could be mounted: " << r.errors;
  EXPECT_EQ(r.status, 61) << r.errors << r.output;
  EXPECT_EQ(r.output, "page: the last page\npage.json\n");  // as it was, nothing beside it
  EXPECT_TRUE(r.errors.starts_with("quorvane: " + small.file("page.json") + ": ")) << r.errors;
  EXPECT_TRUE(r.errors.ends_with("(error 61 at 402)\n")) << r.errors;
  EXPECT_EQ(read_file(dir_.file("b.csv")), run({"-f", "csv", "BIG.DAT"}).output);
  EXPECT_EQ(read_file(dir_.file("c.tsv")), run({"-f", "tsv", "BIG.DAT"}).output);
}

TEST_F(KeepGoingTest, TheRunsTimeIsTheJsonsGeneratedAndCanBeFixed) {
  RunResult epoch = run({"-f", "json", "GENERAL.DAT"}, {"SOURCE_DATE_EPOCH=0"});
  ASSERT_EQ(epoch.status, 0) << epoch.errors;
  const ordered_json doc = ordered_json::parse(epoch.output);
  EXPECT_EQ(std::next(doc.begin()).key(), "generated");
  EXPECT_EQ(doc.at("generated"), "1970-01-01T00:00:00Z");
  EXPECT_EQ(doc.at("version"), 1);
  RunResult bad = run({"-f", "json", "GENERAL.DAT"}, {"SOURCE_DATE_EPOCH=yesterday"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.output, "");
  EXPECT_EQ(bad.errors.rfind("quorvane: SOURCE_DATE_EPOCH: 'yesterday' is not a whole number of "
                             "seconds since 1970\n",
                             0),
            0u)
      << bad.errors;
  // Without it, the time is now's.
  RunResult now = run_in(
      dir_.path(), {.args = {"-f", "json", "GENERAL.DAT"}, .unset_env = {"SOURCE_DATE_EPOCH"}});
  ASSERT_EQ(now.status, 0) << now.errors;
  std::string generated = ordered_json::parse(now.output).at("generated");
  EXPECT_EQ(generated.size(), 20u);
  EXPECT_GE(generated, "2026-12-31T00:00:00Z");
  // The report and the tables do not tell it.
  EXPECT_EQ(run({"-f", "tsv", "GENERAL.DAT"}).output.find("1970"), std::string::npos);
}

TEST_F(KeepGoingTest, CompactJsonIsTheSameDocumentOnOneLine) {
  RunResult indented = run({"-f", "json", "GENERAL.DAT", "SYSOPS.DAT"});
  RunResult compact = run({"--compact", "-f", "json", "GENERAL.DAT", "SYSOPS.DAT"});
  ASSERT_EQ(compact.status, 0) << compact.errors;
  EXPECT_EQ(ordered_json::parse(compact.output), ordered_json::parse(indented.output));
  EXPECT_EQ(compact.output.find('\n'), compact.output.size() - 1);
  EXPECT_EQ(compact.output.find(' '), std::string::npos);
  EXPECT_LT(compact.output.size() * 5, indented.output.size() * 3);  // about half, or less
}

}  // namespace
}  // namespace quorvane::testing
