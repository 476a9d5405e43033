// End-to-end tests of the history (--history=FILE, --no-record): what the lists show of each
// system across runs, what a run records and when it records nothing, and how the file is
// guarded: the report's rules, a file that is no history, a damaged or newer one, two runs
// at once and a full disk during the commit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

using nlohmann::ordered_json;

// The runs' times (SOURCE_DATE_EPOCH) and how the lists write them.
const std::string kFirst = "1798995600", kFirstText = "2027-01-03T17:00:00Z";
const std::string kSecond = "1799082000", kSecondText = "2027-01-04T17:00:00Z";
const std::string kThird = "1799168400", kThirdText = "2027-01-05T17:00:00Z";

// An area of VirtualNET nodes, each with its number of posts.
void write_area(const std::string& dir, const std::string& name,
                const std::vector<std::pair<int, int>>& nodes) {
  AreaBuilder area;
  for (auto [node, posts] : nodes) {
    for (int i = 0; i < posts; ++i) area.network_post(static_cast<std::int16_t>(node));
  }
  area.write(dir, name);
}

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (under_runner()) GTEST_SKIP() << "the Windows build keeps no history";
  }
  RunResult run(std::vector<std::string> args, const std::string& time = kFirst,
                std::vector<std::string> env = {}) {
    env.push_back("SOURCE_DATE_EPOCH=" + time);
    return run_in(dir_.path(), {.args = std::move(args), .extra_env = std::move(env)});
  }
  // Runs `program` in Python with the history's path as `path` and the sqlite3 module.
  std::string python(const std::string& program, const std::string& file = "h.db") {
    TempDir scripts;
    write_file(scripts.file("check.py"), "import sqlite3, sys\npath = sys.argv[1]\n" + program);
    RunResult r = run_in(scripts.path(), {.args = {scripts.file("check.py"), dir_.file(file)},
                                          .program = "/usr/bin/python3"});
    return r.output + r.errors;
  }
  TempDir dir_;
};

// `seconds` since 1970 as the lists write them.
std::string rfc3339_of(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A system's fields as the json list shows them, in the order written.
std::string fields_of(const ordered_json& system) {
  std::string out;
  for (const auto& [key, value] : system.items()) {
    out += key + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + " ";
  }
  return out;
}

TEST_F(HistoryTest, ThreeRunsShowWhoCameWhoWentWhoPostsMoreFewerOrTheSame) {
  write_area(dir_.path(), "GENERAL", {{1500, 2}, {1501, 3}, {1502, 1}});
  RunResult first = run({"-f", "json", "--history=h.db", "GENERAL.DAT"}, kFirst);
  ASSERT_EQ(first.status, 0) << first.errors;
  // With no run before it, every system is new, and the area has no previous run.
  const ordered_json one = ordered_json::parse(first.output).at("areas").at(0);
  EXPECT_FALSE(one.contains("previous_run"));
  ASSERT_EQ(one.at("systems").size(), 3u);
  for (const ordered_json& system : one.at("systems")) {
    EXPECT_EQ(fields_of(system).substr(fields_of(system).find("first_seen")),
              "first_seen=" + kFirstText + " last_seen=" + kFirstText + " change=new ");
  }
  write_area(dir_.path(), "GENERAL", {{1500, 2}, {1501, 3}, {1502, 1}, {1503, 3}});
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, kSecond).status, 0);
  // The third: 1500 the same, 1501 up, 1503 down, 1504 new, 1502 gone.
  write_area(dir_.path(), "GENERAL", {{1500, 2}, {1501, 5}, {1503, 1}, {1504, 1}});
  RunResult third =
      run({"-o", "list.json", "-o", "list.tsv", "--history=h.db", "GENERAL.DAT"}, kThird);
  ASSERT_EQ(third.status, 0) << third.errors;
  const ordered_json area =
      ordered_json::parse(read_file(dir_.file("list.json"))).at("areas").at(0);
  EXPECT_EQ(area.at("previous_run"), kSecondText);
  std::vector<std::string> rows;
  for (const ordered_json& system : area.at("systems")) rows.push_back(fields_of(system));
  const std::string t1 = kFirstText, t2 = kSecondText, t3 = kThirdText;
  const std::string v = "network=VirtualNET node=";
  EXPECT_EQ(rows, (std::vector<std::string>{
                      v + "1500 posts=2 via=network address=@1500.VirtualNET first_seen=" + t1 +
                          " last_seen=" + t3 + " previous=2 change=same ",
                      v + "1501 posts=5 via=network address=@1501.VirtualNET first_seen=" + t1 +
                          " last_seen=" + t3 + " previous=3 change=up ",
                      v + "1503 posts=1 via=network address=@1503.VirtualNET first_seen=" + t2 +
                          " last_seen=" + t3 + " previous=3 change=down ",
                      v + "1504 posts=1 via=network address=@1504.VirtualNET first_seen=" + t3 +
                          " last_seen=" + t3 + " change=new ",
                      v + "1502 posts=0 via=network address=@1502.VirtualNET first_seen=" + t1 +
                          " last_seen=" + t2 + " previous=1 change=gone ",
                  }));
  const std::string g = "GENERAL.DAT\tVirtualNET\t";
  EXPECT_EQ(read_file(dir_.file("list.tsv")),
            "area\tnetwork\tnode\tposts\tvia\taddress\tfirst_seen\tlast_seen\tprevious\tchange\n" +
                g + "1500\t2\tnetwork\t@1500.VirtualNET\t" + t1 + "\t" + t3 + "\t2\tsame\n" + g +
                "1501\t5\tnetwork\t@1501.VirtualNET\t" + t1 + "\t" + t3 + "\t3\tup\n" + g +
                "1503\t1\tnetwork\t@1503.VirtualNET\t" + t2 + "\t" + t3 + "\t3\tdown\n" + g +
                "1504\t1\tnetwork\t@1504.VirtualNET\t" + t3 + "\t" + t3 + "\t\tnew\n" + g +
                "1502\t0\tnetwork\t@1502.VirtualNET\t" + t1 + "\t" + t2 + "\t1\tgone\n");
  // csv has the same columns; without --history no list changes.
  RunResult csv = run({"-f", "csv", "--history=h.db", "--no-record", "GENERAL.DAT"}, kThird);
  EXPECT_TRUE(csv.output.starts_with(
      "area,network,node,posts,via,address,first_seen,last_seen,previous,change\r\n"))
      << csv.output;
  RunResult plain = run({"-f", "tsv", "GENERAL.DAT"}, kThird);
  EXPECT_EQ(plain.output.substr(0, plain.output.find('\n')),
            "area\tnetwork\tnode\tposts\tvia\taddress");
}

// The html page gains a column "Since" (the day the area first listed the system, "new" for
// one its previous run did not) and, per area, a table of the systems no longer posting.
TEST_F(HistoryTest, ThePageShowsSinceWhenAndWhoNoLongerPosts) {
  write_area(dir_.path(), "GENERAL", {{1500, 2}, {1501, 1}});
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, kFirst).status, 0);
  write_area(dir_.path(), "GENERAL", {{1500, 3}, {1502, 1}});
  RunResult page = run({"-o", "page.html", "--history=h.db", "GENERAL.DAT"}, kSecond);
  ASSERT_EQ(page.status, 0) << page.errors;
  // Every table's rows as the strict parser reads them, the cells joined by "|".
  TempDir scripts;
  write_file(scripts.file("rows.py"),
             "import html5lib, sys\n"
             "p = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)\n"
             "root = p.parse(open(sys.argv[1], encoding='utf-8').read())\n"
             "for h in root.iter('h3'): print('#', ''.join(h.itertext()))\n"
             "for t in root.iter('table'):\n"
             "  print(''.join(t.find('caption').itertext()))\n"
             "  for r in t.iter('tr'):\n"
             "    print('|'.join(''.join(c.itertext()) for c in r if c.tag in ('td', 'th')))\n");
  RunResult rows = run_in(dir_.path(), {.args = {scripts.file("rows.py"), dir_.file("page.html")},
                                        .program = "/usr/bin/python3"});
  ASSERT_EQ(rows.status, 0) << rows.errors;
  const std::string& out = rows.output;
  EXPECT_NE(out.find("# No longer posting\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Rank|Network|Node|Via|Posts|Share|Bar|Since\n"
                     "1|VirtualNET|1500|network|3|75.0%||2027-01-03\n"
                     "2|VirtualNET|1502|network|1|25.0%||2027-01-04 new\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Systems of the previous run of GENERAL.DAT that posted to it no longer\n"
                     "Network|Node|Via|Posts then|First seen|Last seen\n"
                     "VirtualNET|1501|network|1|2027-01-03|2027-01-03\n"),
            std::string::npos)
      << out;
}

// An area is known by its header file's real path: a relative name, another letter case or
// a link to it are the same area; a system by its address, whatever its key's spelling.
TEST_F(HistoryTest, AnAreaIsItsRealPathAndASystemItsAddress) {
  ::mkdir(dir_.file("areas").c_str(), 0755);
  AreaBuilder().gateway_post("A @1:105/42 Fido\r").write(dir_.file("areas"), "FIDO");
  ASSERT_EQ(::symlink("areas/FIDO.DAT", dir_.file("LINKED.DAT").c_str()), 0);
  ASSERT_EQ(::symlink("areas/FIDO.bin", dir_.file("LINKED.bin").c_str()), 0);
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "areas/FIDO.DAT"}, kFirst).status, 0);
  AreaBuilder().gateway_post("A @1:105/42.0 Fido\r").write(dir_.file("areas"), "FIDO");
  for (const std::string& name :
       {dir_.file("areas/FIDO.DAT"), std::string("areas/fido.dat"), std::string("LINKED.DAT")}) {
    SCOPED_TRACE(name);
    RunResult r = run({"-f", "tsv", "--history=h.db", "--no-record", name}, kSecond);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.output.ends_with("\t1\tgateway\t1:105/42\t" + kFirstText + "\t" + kSecondText +
                                   "\t1\tsame\n"))
        << r.output;
  }
  // Named twice in one run, the area is one: both lists show its past, and it is recorded
  // once (each system one row, one change since the first run: none).
  RunResult twice = run({"-f", "tsv", "--history=h.db", "areas/FIDO.DAT", "LINKED.DAT"}, kThird);
  ASSERT_EQ(twice.status, 0) << twice.errors;
  for (const std::string& name : {std::string("areas/FIDO.DAT"), std::string("LINKED.DAT")}) {
    EXPECT_NE(twice.output.find(name + "\tFido\t1:105/42.0\t1\tgateway\t1:105/42\t" + kFirstText +
                                "\t" + kThirdText + "\t1\tsame\n"),
              std::string::npos)
        << twice.output;
  }
  EXPECT_EQ(python("c = sqlite3.connect(path)\n"
                   "print(c.execute('select count(*) from areas').fetchone()[0],"
                   " c.execute('select count(*) from systems').fetchone()[0],"
                   " c.execute('select count(*) from changes').fetchone()[0])\n"),
            "1 1 1\n");
}

// The size of a history after 100 runs in which nothing changed is its size after 2, within
// a page: an unchanged run adds one row for itself and none per system.
TEST_F(HistoryTest, RunsInWhichNothingChangesDoNotGrowTheHistory) {
  std::vector<std::pair<int, int>> nodes;
  for (int node = 1; node <= 400; ++node) nodes.push_back({node, node % 7 + 1});
  write_area(dir_.path(), "GENERAL", nodes);
  struct stat st {};
  off_t after_two = 0;
  for (int i = 1; i <= 100; ++i) {
    RunResult r = run({"-f", "tsv", "-o", "list.tsv", "--history=h.db", "GENERAL.DAT"},
                      std::to_string(1798995600 + 3600 * i));
    ASSERT_EQ(r.status, 0) << r.errors;
    if (i == 2) {
      ASSERT_EQ(::stat(dir_.file("h.db").c_str(), &st), 0);
      after_two = st.st_size;
    }
  }
  ASSERT_EQ(::stat(dir_.file("h.db").c_str(), &st), 0);
  EXPECT_GT(after_two, 400 * 10);  // it holds the systems
  EXPECT_LE(st.st_size - after_two, 4096) << after_two << " then " << st.st_size;
  EXPECT_EQ(python("c = sqlite3.connect(path)\n"
                   "print(c.execute('select count(*) from runs').fetchone()[0],"
                   " c.execute('select count(*) from changes').fetchone()[0])\n"),
            "100 400\n");
}

// A run that fails records nothing: the file's bytes stay as they were, and the next run
// compares with the last run that completed. With -k, the areas read are recorded and the
// failed ones are not.
TEST_F(HistoryTest, AFailedRunRecordsNothingAndKeepGoingRecordsTheAreasRead) {
  write_area(dir_.path(), "GENERAL", {{1500, 2}});
  write_area(dir_.path(), "SYSOPS", {{7, 1}});
  ASSERT_EQ(run({"-f", "json", "--history=h.db", "GENERAL.DAT", "SYSOPS.DAT"}).status, 0);
  const std::string before = read_file(dir_.file("h.db"));
  write_area(dir_.path(), "GENERAL", {{1500, 3}});
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"-f", "json", "--history=h.db", "GENERAL.DAT", "MISSING.DAT"}, 53},
      {{"-o", "no/such/dir/list.tsv", "--history=h.db", "GENERAL.DAT"}, 76},
      {{"--history=h.db", "MISSING.DAT"}, 53},  // the classic run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    RunResult r = run(c.args, kSecond);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_TRUE(read_file(dir_.file("h.db")) == before);
  }
  ::unlink(dir_.file("SYSOPS.DAT").c_str());
  RunResult kept =
      run({"-k", "-f", "json", "--history=h.db", "GENERAL.DAT", "SYSOPS.DAT"}, kSecond);
  EXPECT_EQ(kept.status, 3) << kept.errors;
  write_area(dir_.path(), "SYSOPS", {{7, 1}});
  RunResult next = run({"-f", "json", "--history=h.db", "GENERAL.DAT", "SYSOPS.DAT"}, kThird);
  ASSERT_EQ(next.status, 0) << next.errors;
  const ordered_json areas = ordered_json::parse(next.output).at("areas");
  EXPECT_EQ(areas.at(0).at("previous_run"), kSecondText);  // recorded by the -k run
  EXPECT_EQ(areas.at(0).at("systems").at(0).at("change"), "same");
  EXPECT_EQ(areas.at(1).at("previous_run"), kFirstText);  // failed there: not recorded
}

// --no-record shows the history against the last recorded run and changes no byte of the
// file; without a file there, it makes none and every system is new.
TEST_F(HistoryTest, NoRecordLooksWithoutChangingAByte) {
  write_area(dir_.path(), "GENERAL", {{1500, 2}});
  RunResult none = run({"-f", "tsv", "--history=h.db", "--no-record", "GENERAL.DAT"});
  ASSERT_EQ(none.status, 0) << none.errors;
  EXPECT_TRUE(none.output.ends_with("\t\tnew\n")) << none.output;
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"GENERAL.DAT", "GENERAL.bin"}));
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}).status, 0);
  const std::map<std::string, std::string> before = dir_.contents();
  write_area(dir_.path(), "GENERAL", {{1500, 4}});
  for (int i = 0; i < 2; ++i) {
    RunResult look = run({"-f", "tsv", "--history=h.db", "--no-record", "GENERAL.DAT"}, kSecond);
    ASSERT_EQ(look.status, 0) << look.errors;
    EXPECT_TRUE(look.output.ends_with("\t4\tnetwork\t@1500.VirtualNET\t" + kFirstText + "\t" +
                                      kSecondText + "\t2\tup\n"))
        << look.output;
  }
  std::map<std::string, std::string> after = dir_.contents();
  EXPECT_TRUE(after["h.db"] == before.at("h.db"));
  after.erase("GENERAL.DAT"), after.erase("GENERAL.bin");
  EXPECT_EQ(after.size(), 1u);  // no -wal or -shm left beside it
}

// The classic run records its area too; its screen and quorvane.txt are those of a run
// without a history.
TEST_F(HistoryTest, TheClassicRunRecordsAndShowsWhatItAlwaysShowed) {
  sample_area().write(dir_.path(), "AREA1");
  RunResult plain = run({"AREA1.DAT"});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  const std::string report = read_file(dir_.file("quorvane.txt"));
  RunResult kept = run({"--history=h.db", "AREA1.DAT"}, kSecond);
  ASSERT_EQ(kept.status, 0) << kept.errors;
  EXPECT_EQ(kept.output, plain.output);
  EXPECT_EQ(kept.errors, "");
  EXPECT_EQ(read_file(dir_.file("quorvane.txt")), report);
  RunResult look = run({"-f", "json", "--history=h.db", "--no-record", "AREA1.DAT"}, kThird);
  const ordered_json area = ordered_json::parse(look.output).at("areas").at(0);
  EXPECT_EQ(area.at("previous_run"), kSecondText);
  for (const ordered_json& system : area.at("systems")) {
    EXPECT_EQ(system.at("change"), "same") << system.dump();
  }
}

// The file is opened by the report's rules, before any area is read (the area named does
// not exist: 53 at 110 had it been looked for); a file that is no history of quorvane, a
// damaged one and one of a newer schema are refused at 500, the list not written and the
// file unchanged.
TEST_F(HistoryTest, AFileThatIsNoHistoryOfOursIsRefusedAndLeftAsItWas) {
  write_area(dir_.path(), "GENERAL", {{1500, 2}});
  std::vector<std::pair<int, int>> many;
  for (int node = 1; node <= 3000; ++node) many.push_back({node, 1});
  write_area(dir_.path(), "BIG", many);
  ASSERT_EQ(run({"-f", "tsv", "--history=good.db", "BIG.DAT"}).status, 0);
  const std::string good = read_file(dir_.file("good.db"));
  ASSERT_GT(good.size(), 16384u);
  std::string damaged = good;
  for (std::size_t at = 8192; at < 8192 + 512; ++at) damaged[at] = static_cast<char>(at * 7);
  std::string newer = good;
  newer[63] = 2;  // PRAGMA user_version, at byte 60, big-endian
  std::string foreign = good;
  foreign[63] = 0;
  ASSERT_EQ(::mkfifo(dir_.file("fifo.db").c_str(), 0644), 0);
  // A link planted where SQLite makes its log beside the history.
  ASSERT_EQ(::symlink("elsewhere", dir_.file("linked.db-wal").c_str()), 0);
  struct Case {
    std::string file;
    std::string bytes;  // written there first, unless empty
    std::string says;   // what the diagnostic ends with
  };
  const std::vector<Case> cases = {
      {"text.db", "a list of my own\n",
       "is not an SQLite database, so not a history of quorvane (error 5 at 500)\n"},
      {"damaged.db", damaged, "(error 72 at 500)\n"},
      {"newer.db", newer,
       "is a history of schema 2 (a newer quorvane's); this one keeps 1 (error 5 at 500)\n"},
      {"foreign.db", foreign,
       "is an SQLite database of another program, not a history of quorvane (error 5 at 500)\n"},
      {"fifo.db", "", "access denied (error 75 at 500)\n"},
      {"linked.db", good,
       "its -wal file beside it is not a file of the user's (error 75 at 500)\n"},
      {"/dev/null", "", "access denied (error 75 at 500)\n"},
  };
  // A day after good.db's run: its first run of the day checks the whole file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) write_file(dir_.file(c.file), c.bytes);
    RunResult r = run({"-o", "list.tsv", "--history=" + c.file, "GENERAL.DAT"}, kSecond);
    EXPECT_EQ(r.status, std::stoi(c.says.substr(c.says.rfind("error ") + 6))) << r.errors;
    EXPECT_TRUE(r.errors.starts_with("quorvane: " + c.file + ": ")) << r.errors;
    EXPECT_TRUE(r.errors.ends_with(c.says)) << r.errors;
    EXPECT_EQ(read_file(dir_.file("list.tsv")), "");
    if (!c.bytes.empty()) {
      EXPECT_TRUE(read_file(dir_.file(c.file)) == c.bytes);
    }
    RunResult classic = run({"--history=" + c.file, "MISSING.DAT"}, kSecond);
    EXPECT_EQ(classic.status, r.status) << classic.errors;
  }
  EXPECT_EQ(::access(dir_.file("elsewhere").c_str(), F_OK), -1);
  // The list's output may not be the history itself (status 2, nothing read).
  RunResult over = run({"-f", "tsv", "-o", "good.db", "--history=good.db", "MISSING.DAT"});
  EXPECT_EQ(over.status, 2);
  EXPECT_TRUE(over.errors.starts_with(
      "quorvane: good.db: the output would replace the history; name the list's own file after "
      "-o\n"))
      << over.errors;
  EXPECT_TRUE(read_file(dir_.file("good.db")) == good);
}

// The whole file is checked by the first run of each UTC day, the others rely on SQLite's
// checks of the pages they read: damage in the rows of systems that every run reads is
// refused that same day, damage in the log of changes, which a run only appends to, by the
// next day's first run (--no-record or not). Refused as a failed check is: 72 at 500, the
// list not written, the file unchanged.
TEST_F(HistoryTest, DamageIsRefusedWhereARunReadsItOrByTheDaysFirstRun) {
  std::vector<std::pair<int, int>> nodes, moved;
  for (int node = 1; node <= 3000; ++node) nodes.push_back({node, 1});
  for (int node = 1; node <= 3000; ++node) moved.push_back({node, node % 2 + 1});
  write_area(dir_.path(), "BIG", nodes);
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "BIG.DAT"}).status, 0);
  write_area(dir_.path(), "BIG", moved);
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "BIG.DAT"}, "1798999200").status, 0);
  const std::string good = read_file(dir_.file("h.db"));
  // The pages of a table, from SQLite's own account of the file (dbstat).
  auto pages_of = [&](const std::string& table) {
    std::string listed = python(
        "c = sqlite3.connect(path)\n"
        "print(' '.join(str(p) for (p,) in c.execute(\"select pageno from dbstat where name = '" +
        table + "' and pagetype = 'leaf' order by pageno\")))\n");
    std::vector<long> pages;
    std::size_t at = 0;
    while (at < listed.size() && listed[at] != '\n') {
      std::size_t used = 0;
      pages.push_back(std::stol(listed.substr(at), &used));
      at += used + 1;
    }
    return pages;
  };
  const std::vector<long> systems = pages_of("systems"), changes = pages_of("changes");
  ASSERT_GE(systems.size(), 2u);
  ASSERT_GE(changes.size(), 3u);  // the first is not the one a run appends to
  auto damaged_at = [&](const std::vector<long>& pages) {
    std::string bytes = good;
    for (long page : pages) {
      for (std::size_t at = (page - 1) * 4096; at < static_cast<std::size_t>(page) * 4096; ++at)
        bytes[at] = static_cast<char>(at * 7);
    }
    return bytes;
  };
  const std::string same_day = "1799002800", next_day = kSecond;
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> options;  // besides -o list.tsv
    std::string time;
  };
  const std::vector<Case> refused = {
      {"systems, the same day", damaged_at(systems), {}, same_day},
      {"systems, the same day, --no-record", damaged_at(systems), {"--no-record"}, same_day},
      {"changes, the next day", damaged_at({changes.front()}), {}, next_day},
      {"changes, the next day, --no-record",
       damaged_at({changes.front()}),
       {"--no-record"},
       next_day},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    write_file(dir_.file("h.db"), c.bytes);
    std::vector<std::string> args = {"-o", "list.tsv", "--history=h.db", "BIG.DAT"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = run(args, c.time);
    EXPECT_EQ(r.status, 72) << r.errors;
    EXPECT_TRUE(r.errors.starts_with("quorvane: h.db: is damaged (")) << r.errors;
    EXPECT_TRUE(r.errors.ends_with("; move it aside and keep a new history (error 72 at 500)\n"))
        << r.errors;
    EXPECT_EQ(::access(dir_.file("list.tsv").c_str(), F_OK), -1);
    EXPECT_TRUE(read_file(dir_.file("h.db")) == c.bytes);
    ::unlink(dir_.file("h.db-wal").c_str()), ::unlink(dir_.file("h.db-shm").c_str());
  }
  // The log of changes is not read by a run of a day already checked: that run completes.
  write_file(dir_.file("h.db"), damaged_at({changes.front()}));
  RunResult unread = run({"-o", "list.tsv", "--history=h.db", "BIG.DAT"}, same_day);
  EXPECT_EQ(unread.status, 0) << unread.errors;
}

// A run waits for another that writes to the history as long as the lock wait allows, then
// completes; past it, 75 and nothing recorded.
TEST_F(HistoryTest, ARunWaitsForAnotherWritingTheHistory) {
  write_area(dir_.path(), "GENERAL", {{1500, 2}});
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}).status, 0);
  // Another writer holds the history for a second: Python's sqlite3 in a transaction.
  auto hold = [&](double seconds) {
    pid_t child = ::fork();
    if (child == 0) {
      python(
          "c = sqlite3.connect(path, isolation_level=None)\n"
          "c.execute('begin immediate')\nopen(path + '.held', 'w').close()\n"
          "import time\ntime.sleep(" +
          std::to_string(seconds) + ")\nc.execute('rollback')\n");
      ::_exit(0);
    }
    for (int i = 0; i < 500 && read_file(dir_.file("h.db.held")).empty() &&
                    ::access(dir_.file("h.db.held").c_str(), F_OK) != 0;
         ++i) {
      ::usleep(10000);
    }
    return child;
  };
  pid_t holder = hold(0.5);
  RunResult waited =
      run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, kSecond, {"QUORVANE_LOCK_WAIT=20"});
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(waited.status, 0) << waited.errors;
  EXPECT_EQ(waited.errors,
            "quorvane: h.db is locked by another process; waiting up to 20 seconds for it\n");
  ::unlink(dir_.file("h.db.held").c_str());
  holder = hold(1);
  RunResult gave_up =
      run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, kThird, {"QUORVANE_LOCK_WAIT=0.2"});
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(gave_up.status, 75) << gave_up.errors;
  EXPECT_TRUE(gave_up.errors.ends_with(
      "quorvane: h.db: is being written by another run; waited 0.2 s (error 75 at 502)\n"))
      << gave_up.errors;
  RunResult look = run({"-f", "json", "--history=h.db", "--no-record", "GENERAL.DAT"}, kThird);
  EXPECT_EQ(ordered_json::parse(look.output).at("areas").at(0).at("previous_run"), kSecondText);
  // Two runs started at once both complete, each recorded.
  pid_t other = ::fork();
  if (other == 0) {
    ::_exit(run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, "1799300000").status);
  }
  RunResult mine = run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, "1799300001");
  ::waitpid(other, &status, 0);
  EXPECT_EQ(mine.status, 0) << mine.errors;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(python("c = sqlite3.connect(path)\n"
                   "print(c.execute('select count(*) from runs').fetchone()[0],"
                   " c.execute('pragma integrity_check').fetchone()[0])\n"),
            "4 ok\n");
}

// A full disk during the commit: 61, the history as before the run, the list not written.
TEST_F(HistoryTest, AFullDiskDuringTheCommitLeavesTheHistoryAsBefore) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  std::vector<std::pair<int, int>> few, many;
  for (int node = 1; node <= 20; ++node) few.push_back({node, 1});
  for (int node = 1; node <= 8000; ++node) many.push_back({node, 2});
  write_area(dir_.path(), "SMALL", few);
  write_area(dir_.path(), "BIG", many);
  TempDir small;
  // In a mount namespace of its own: a 96 KB tmpfs holds the history.
  const std::string script =
      "mount -t tmpfs -o size=96k tmpfs \"$1\" || exit 99\n"
      "SOURCE_DATE_EPOCH=" +
      kFirst +
      " \"$2\" -f tsv --history=\"$1/h.db\" SMALL.DAT > /dev/null || exit 98\n"
      "cp \"$1/h.db\" before.db\n"
      "SOURCE_DATE_EPOCH=" +
      kSecond +
      " \"$2\" -o list.tsv --history=\"$1/h.db\" SMALL.DAT BIG.DAT; status=$?\n"
      "cmp \"$1/h.db\" before.db && echo same\n"
      "SOURCE_DATE_EPOCH=" +
      kThird +
      " \"$2\" -f json --no-record --history=\"$1/h.db\" SMALL.DAT | grep previous_run\n"
      "exit $status\n";
  RunResult r = run_in(dir_.path(), {.args = {"--mount", "--propagation", "private", "/bin/sh",
                                              "-c", script, "sh", small.path(), test_binary()},
                                     .program = "/usr/bin/unshare"});
  if (r.status == 99) GTEST_SKIP() << "no tmpfs could be mounted: " << r.errors;
  EXPECT_EQ(r.status, 61) << r.errors << r.output;
  EXPECT_TRUE(r.errors.ends_with("(error 61 at 503)\n") ||
              r.errors.ends_with("(error 61 at 502)\n"))
      << r.errors;
  EXPECT_EQ(r.output, "same\n      \"previous_run\": \"" + kFirstText + "\",\n");
  EXPECT_EQ(::access(dir_.file("list.tsv").c_str(), F_OK), -1);
}

// A run killed (SIGKILL) at any moment leaves the history as before it or as after it, never
// between: PRAGMA integrity_check says ok, and the next run sees one state or the other
// whole (every system's previous posts and the area's previous run of the one or the other).
TEST_F(HistoryTest, AKillAtAnyMomentLeavesTheHistoryBeforeOrAfterTheRun) {
  // Two states of one area, each run the other: every system's posts change between them.
  auto state = [&](int which) {
    std::vector<std::pair<int, int>> nodes;
    for (int node = 1; node <= 2000; ++node) nodes.push_back({node, 1 + (node + which) % 2});
    write_area(dir_.path(), "GENERAL", nodes);
  };
  std::int64_t time = 1798995600;
  state(0);
  ASSERT_EQ(run({"-f", "tsv", "--history=h.db", "GENERAL.DAT"}, std::to_string(time)).status, 0);
  int recorded = 0;  // the state the history holds
  std::int64_t recorded_time = time;
  std::mt19937 random(35);
  int after = 0, before = 0;
  for (int round = 1; round <= 40; ++round) {
    SCOPED_TRACE(round);
    const int next = 1 - recorded;
    state(next);
    ++time;
    const int delay_us = static_cast<int>(random() % 60000);
    const std::string script = "SOURCE_DATE_EPOCH=" + std::to_string(time) +
                               " \"$1\" -o list.tsv --history=h.db GENERAL.DAT & sleep " +
                               std::to_string(delay_us / 1e6) + "; kill -9 $! 2>/dev/null; wait";
    run_in(dir_.path(), {.args = {"-c", script, "sh", test_binary()}, .program = "/bin/sh"});
    ASSERT_EQ(python("c = sqlite3.connect(path)\n"
                     "print(c.execute('pragma integrity_check').fetchone()[0])\n"),
              "ok\n");
    RunResult look = run({"-f", "json", "--history=h.db", "--no-record", "GENERAL.DAT"},
                         std::to_string(time + 1));
    ASSERT_EQ(look.status, 0) << look.errors;
    const ordered_json area = ordered_json::parse(look.output).at("areas").at(0);
    const std::string previous_run = area.at("previous_run");
    const bool killed_run_recorded = previous_run == rfc3339_of(time);
    if (!killed_run_recorded) {
      EXPECT_EQ(previous_run, rfc3339_of(recorded_time));
    }
    const int holds = killed_run_recorded ? next : recorded;
    ASSERT_EQ(area.at("systems").size(), 2000u);
    for (const ordered_json& system : area.at("systems")) {
      const int node = std::stoi(system.at("node").get<std::string>());
      ASSERT_EQ(system.at("previous"), 1 + (node + holds) % 2) << system.dump();
    }
    if (killed_run_recorded) {
      recorded = next, recorded_time = time;
      ++after;
    } else {
      ++before;
    }
  }
  // Both outcomes were met, or the kills did not fall where they could tell.
  EXPECT_GT(after, 0);
  EXPECT_GT(before, 0);
}

}  // namespace
}  // namespace quorvane::testing
