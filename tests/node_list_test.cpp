// End-to-end tests of the node lists on the real binary: who the systems are in the classic
// run and in each list format, the lists' warnings, and the failures of a list that cannot
// be opened or read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/fault_platform.h"
#include "support/lines.h"
#include "support/node_lists.h"

namespace quorvane::testing {
namespace {

using json = nlohmann::json;

// Two zones, a Pvt node, a too-few-fields line (line 5) and an EOF byte.
const std::string kNodelist =
    checked_list(crlf_lines({
                     "Zone,1,North_America,Anytown,Zone_Keeper,1-555-0100,9600,CM",
                     "Host,105,Net_105,Portland_OR,Host_Keeper,1-503-555-0105,9600,CM",
                     ",42,The_Answer,Beaverton_OR,Arthur_Dent,1-503-555-0142,33600,CM",
                     ",44,Too_Few",
                     "Pvt,43,Quiet_Place,Salem_OR,Hidden_Keeper,-Unpublished-,9600,",
                     "Zone,2,Europe,Anywhere,Euro_Keeper,44-555-0200,9600,CM",
                     "Host,250,Net_250,London,Net_Keeper,44-555-0250,9600,CM",
                     ",1200,Boss_Board,London,Boss_Keeper,44-555-1200,9600,CM",
                 }) + "\x1a",
                 184);
// Adds point 15 to the boss 2:250/1200, which the nodelist also holds. No day number is passed, so
// the list gets the default of checked_list, seen as 359 in the JSON test.
const std::string kPointlist = checked_list(crlf_lines({
    "Boss,2:250/1200",
    ",15,Point_Fifteen,Kew,Point_Keeper,-Unpublished-,9600,",
}));
// This list has no check line, so the JSON output gives neither a day number nor a check result
// for it. The name holds byte 0x8e, an "Ä" in code page 437: the report keeps the byte as it is,
// while TSV, CSV and JSON show the letter.
const std::string kVirtualNetList =
    crlf_lines({"~1766620800", "@1500 *555-0100 #9600 <", "      [1] \"Fifteen \x8e\""});

// The area has a system for each way a lookup can end: found in a list, found as a Pvt node, found
// as a point, a point known only by its boss, an address in no list, a text that is no address,
// and two networks for which no list is given.
class NodeListTest : public ::testing::Test {
 protected:
  NodeListTest() {
    AreaBuilder area;
    for (int i = 0; i < 3; ++i) area.network_post(1500);
    area.network_post(-2071).network_post(12000);
    area.gateway_post("Al @1:105/42 Fido\r").gateway_post("Bo @2:250/1200.15 Fido\r");
    // The blanks around 1:105/43 stay in the node as it is shown, yet the lookup must pass over
    // them to find the Pvt node. They also sort this system ahead of the others.
    area.gateway_post("Cy @2:250/1200.16 Fido\r").gateway_post("Di @  1:105/43  Fido\r");
    area.gateway_post("Ed @1:105/99 Fido\r").gateway_post("Fa @no:address Fido\r");
    // The lists are written beside the area and the program runs in the same directory, so the
    // tests name them without a path and the warnings show the bare names.
    area.write(dir_.path(), "AREA1");
    write_file(dir_.file("NODELIST.184"), kNodelist);
    write_file(dir_.file("POINTS"), kPointlist);
    write_file(dir_.file("BBSLIST.NET"), kVirtualNetList);
  }
  RunResult run(std::vector<std::string> args) { return run_in(dir_.path(), {.args = args}); }
  std::string report() const { return read_file(dir_.file("quorvane.txt")); }
  // Uses both spellings of an option's value, after "=" and as the next argument. The nodelist
  // comes first, and the pipe test relies on that place when it swaps the name.
  const std::vector<std::string> kLists = {"--nodelist=NODELIST.184", "--pointlist", "POINTS",
                                           "--bbslist=VirtualNET=BBSLIST.NET"};
  // Puts the lists behind the arguments given, so the place of the first list is the number of
  // those arguments.
  std::vector<std::string> with_lists(std::vector<std::string> args) const {
    args.insert(args.end(), kLists.begin(), kLists.end());
    return args;
  }
  TempDir dir_;
};

// `report` with each line that holds one of the keys given its suffix.
std::string with_suffixes(const std::string& report,
                          const std::vector<std::pair<std::string, std::string>>& suffixes) {
  // Each line of `report` must end in CR LF: lines_of leaves the CR on, and it has to come off
  // before the suffix is added and go back on after it. A line that holds two keys would get both
  // suffixes, so the keys must be chosen to meet one line each.
  std::string out;
  for (std::string line : lines_of(report)) {
    line.pop_back();  // its CR
    for (const auto& [key, suffix] : suffixes) {
      if (line.find(key) != std::string::npos) line += suffix;
    }
    out += line + "\r\n";
  }
  return out;
}

// The blanks in the keys are part of the match, such as the one before 1:105/43. Point .16 is in
// no list and takes the name and place of its boss. The systems left out, such as 1:105/99 and
// no:address, must keep their lines unchanged.
const std::vector<std::pair<std::string, std::string>> kSuffixes = {
    {"1:105/42 ", "  The Answer, Beaverton OR"}, {"2:250/1200.15", "  Point Fifteen, Kew"},
    {"2:250/1200.16", "  Boss Board, London"},   {" 1:105/43 ", "  Quiet Place, Salem OR"},
    {"VirtualNET Node  1500", "  Fifteen \x8e"},
};

TEST_F(NodeListTest, TheClassicRunNamesTheSystemsFoundInTheSameOrder) {
  // The run without lists supplies the text to compare with, so it must be read before the second
  // run writes the report again. The names may only lengthen lines: order and counts stay those of
  // the plain run.
  RunResult plain = run({"AREA1.DAT"});
  ASSERT_EQ(plain.status, 0);
  const std::string classic = report();
  RunResult named = run(with_lists({"AREA1.DAT"}));
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(report(), with_suffixes(classic, kSuffixes));
  EXPECT_EQ(named.output, on_console(report()));  // a pipe takes the list's bytes as they are
  EXPECT_EQ(named.errors,
            "quorvane: NODELIST.184: 1 line skipped that did not parse, the first at line 5\n");
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "BBSLIST.NET",
                                                      "NODELIST.184", "POINTS", "quorvane.txt"}));
  // The report format of a list run holds the same bytes.
  RunResult listed = run(with_lists({"-f", "report", "AREA1.DAT"}));
  // The report format prints the report on standard output with the file's own CR LF ends, unlike
  // the classic console output, so the two are compared with no conversion.
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output, report());
}

TEST_F(NodeListTest, TsvAndCsvGainTheFourColumns) {
  RunResult tsv = run(with_lists({"--format=tsv", "AREA1.DAT"}));
  EXPECT_EQ(tsv.status, 0);
  const std::vector<std::string> expected = {
      "area\tnetwork\tnode\tposts\tvia\taddress\tname\tlocation\tsysop\tstatus",
      "AREA1.DAT\tFido\t  1:105/43 \t1\tgateway\t1:105/43\tQuiet Place\tSalem OR\tHidden "
      "Keeper\tpvt",
      "AREA1.DAT\tFido\t1:105/42\t1\tgateway\t1:105/42\tThe Answer\tBeaverton OR\tArthur "
      "Dent\tlisted",
      "AREA1.DAT\tFido\t1:105/99\t1\tgateway\t1:105/99\t\t\t\tunlisted",
      "AREA1.DAT\tFido\t2:250/1200.15\t1\tgateway\t2:250/1200.15\tPoint Fifteen\tKew\tPoint "
      "Keeper\tlisted",
      "AREA1.DAT\tFido\t2:250/1200.16\t1\tgateway\t2:250/1200.16\tBoss Board\tLondon\tBoss "
      "Keeper\tpoint of boss",
      "AREA1.DAT\tFido\tno:address\t1\tgateway\t\t\t\t\tnot an address",
      "AREA1.DAT\tVirtualNET\t1500\t3\tnetwork\t@1500.VirtualNET\tFifteen Ä\t\t\tlisted",
      "AREA1.DAT\tWWIVlink\t2071\t1\tnetwork\t@2071.WWIVlink\t\t\t\t",
      "AREA1.DAT\tWWIVnet\t2000\t1\tnetwork\t@2000.WWIVnet\t\t\t\t",
  };
  EXPECT_EQ(lines_of(tsv.output), expected);
  RunResult csv = run(with_lists({"--format=csv", "AREA1.DAT"}));
  EXPECT_EQ(csv.status, 0);
  const std::vector<std::string> csv_lines = lines_of(csv.output);
  ASSERT_EQ(csv_lines.size(), expected.size());
  EXPECT_EQ(csv_lines[0], "area,network,node,posts,via,address,name,location,sysop,status\r");
  EXPECT_EQ(csv_lines[5],
            "AREA1.DAT,Fido,2:250/1200.16,1,gateway,2:250/1200.16,Boss Board,London,Boss "
            "Keeper,point of boss\r");
  EXPECT_EQ(csv_lines[7],
            "AREA1.DAT,VirtualNET,1500,3,network,@1500.VirtualNET,Fifteen Ä,,,listed\r");
  EXPECT_EQ(csv_lines[8], "AREA1.DAT,WWIVlink,2071,1,network,@2071.WWIVlink,,,,\r");
}

TEST_F(NodeListTest, JsonGainsTheFieldsWhereKnownAndTheListsRead) {
  write_file(dir_.file("NODELIST.184"), checked_list(kNodelist.substr(kNodelist.find('\n') + 1),
                                                     184, 1));  // a wrong check value
  RunResult r = run(with_lists({"--format=json", "AREA1.DAT"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            "quorvane: NODELIST.184: the check value does not match the list (used all the same)\n"
            "quorvane: NODELIST.184: 1 line skipped that did not parse, the first at line 5\n");
  const json document = json::parse(r.output);
  const json& systems = document["areas"][0]["systems"];
  EXPECT_EQ(systems[1], json::parse(R"({"network": "Fido", "node": "1:105/42", "posts": 1,
      "via": "gateway", "address": "1:105/42", "name": "The Answer", "location": "Beaverton OR",
      "sysop": "Arthur Dent", "status": "listed"})"));
  EXPECT_EQ(systems[2], json::parse(R"({"network": "Fido", "node": "1:105/99", "posts": 1,
      "via": "gateway", "address": "1:105/99", "status": "unlisted"})"));
  EXPECT_EQ(systems[6], json::parse(R"({"network": "VirtualNET", "node": "1500", "posts": 3,
      "via": "network", "address": "@1500.VirtualNET", "name": "Fifteen Ä", "status": "listed"})"));
  EXPECT_EQ(systems[7], json::parse(R"({"network": "WWIVlink", "node": "2071", "posts": 1,
      "via": "network", "address": "@2071.WWIVlink"})"));
  // Laid out as a list without node lists is: the areas' array ends on a line of its own,
  // the totals after it.
  EXPECT_NE(r.output.find("\n    }\n  ],\n  \"totals\": {\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\n  },\n  \"lists\": [\n"), std::string::npos) << r.output;
  EXPECT_EQ(document["lists"], json::parse(R"([
      {"file": "NODELIST.184", "kind": "nodelist", "day_number": 184,
       "check_value_matched": false, "entries": 3},
      {"file": "POINTS", "kind": "pointlist", "day_number": 359,
       "check_value_matched": true, "entries": 1},
      {"file": "BBSLIST.NET", "kind": "bbslist", "network": "VirtualNET", "entries": 1}])"));
}

TEST_F(NodeListTest, TheFirstListGivenWins) {
  write_file(dir_.file("OTHER"), checked_list(crlf_lines({
                                     "Zone,1,Other_Zone,Elsewhere,Other_Keeper,1-555,9600,",
                                     "Host,105,Other_Net,Elsewhere,Other_Keeper,1-555,9600,",
                                     ",42,Other_Answer,Elsewhere,Other_Keeper,1-555,9600,",
                                 })));
  for (bool other_first : {true, false}) {
    std::vector<std::string> args = {"-f", "tsv", "AREA1.DAT", "--nodelist=NODELIST.184"};
    args.insert(other_first ? args.begin() + 3 : args.end(), "--nodelist=OTHER");
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        lines_of(r.output)[2],
        other_first
            ? "AREA1.DAT\tFido\t1:105/42\t1\tgateway\t1:105/42\tOther Answer\tElsewhere\tOther "
              "Keeper\tlisted"
            : "AREA1.DAT\tFido\t1:105/42\t1\tgateway\t1:105/42\tThe Answer\tBeaverton OR\tArthur "
              "Dent\tlisted");
  }
}

// An independent node under a Region line and a node of a zone's own net under a Zone line,
// both before any Host line of theirs, are named by their own addresses.
TEST_F(NodeListTest, NodesUnderARegionOrZoneLineAreNamedByTheirOwnNet) {
  write_file(dir_.file("NODELIST.REG"),
             checked_list(crlf_lines({
                 "Zone,1,North_America,Anytown,Zone_Keeper,1-555-0100,9600,CM",
                 "Host,105,Net_105,Portland_OR,Host_Keeper,1-503-555-0105,9600,CM",
                 ",42,The_Answer,Beaverton_OR,Arthur_Dent,1-503-555-0142,33600,CM",
                 "Region,10,Region_Ten,West_Coast,Region_Keeper,1-555-0110,9600,CM",
                 ",5,Independent_Board,Eureka_CA,Indie_Keeper,1-707-555-0105,9600,CM",
                 "Zone,2,Europe,Anywhere,Euro_Keeper,44-555-0200,9600,CM",
                 ",7,Zone_Two_Board,Brussels,Euro_Sysop,32-555-0207,9600,CM",
             })));
  AreaBuilder area;
  for (const char* address : {"1:10/5", "2:2/7", "1:105/5", "2:10/7"}) {
    area.gateway_post("Al @" + std::string(address) + " Fido\r");
  }
  area.write(dir_.path(), "REGION");
  RunResult r = run({"-f", "tsv", "--nodelist=NODELIST.REG", "REGION.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  const std::vector<std::string> expected = {
      "area\tnetwork\tnode\tposts\tvia\taddress\tname\tlocation\tsysop\tstatus",
      "REGION.DAT\tFido\t1:10/5\t1\tgateway\t1:10/5\tIndependent Board\tEureka CA\tIndie "
      "Keeper\tlisted",
      "REGION.DAT\tFido\t1:105/5\t1\tgateway\t1:105/5\t\t\t\tunlisted",
      "REGION.DAT\tFido\t2:10/7\t1\tgateway\t2:10/7\t\t\t\tunlisted",
      "REGION.DAT\tFido\t2:2/7\t1\tgateway\t2:2/7\tZone Two Board\tBrussels\tEuro Sysop\tlisted",
  };
  EXPECT_EQ(lines_of(r.output), expected);
}

// A nodelist of over a megabyte is read in pieces at once: the systems, the skipped lines'
// count and first number, the first of a duplicate and the points are what one reader gives.
TEST_F(NodeListTest, ALargeNodelistGivesWhatASmallOneWould) {
  std::string body;
  std::uint64_t line = 1, bad_line = 0;
  for (int zone = 1; zone <= 2; ++zone) {
    body += "Zone," + std::to_string(zone) + ",Zone,Here,Keeper,-Unpublished-,300,\r\n";
    ++line;
    for (int net = 1; net <= 200; ++net) {
      body += "Host," + std::to_string(net) + ",Net,Here,Keeper,-Unpublished-,300,\r\n";
      ++line;
      for (int node = 1; node <= 60; ++node) {
        std::string name =
            std::to_string(zone) + "_" + std::to_string(net) + "_" + std::to_string(node);
        body += "," + std::to_string(node) + ",Board_" + name + ",Town_" + std::to_string(net) +
                ",Sysop,1-555-555-0100,33600,CM\r\n";
        ++line;
        if (zone == 2 && net == 150 && node == 7) {
          body += ",7x,Not_A_Number,Town,Sysop,-Unpublished-,300,\r\n";
          bad_line = ++line;
        }
        if (node == 60) {
          body += "Point,1,Point_" + name + ",Kew,Sysop,-Unpublished-,300,\r\n";
          ++line;
        }
      }
    }
  }
  body += ",5,Duplicate,Nowhere,Sysop,-Unpublished-,300,\r\n";  // 2:200/5 again
  const std::string list = checked_list(body);
  ASSERT_GT(list.size(), std::size_t{1} << 20);
  write_file(dir_.file("NODELIST.BIG"), list);
  AreaBuilder area;
  for (const char* address :
       {"1:1/1", "1:100/30", "2:150/8", "2:200/5", "2:200/60.1", "2:199/60.2", "1:201/1"}) {
    area.gateway_post("Al @" + std::string(address) + " Fido\r");
  }
  area.write(dir_.path(), "BIG");
  RunResult r = run({"-f", "tsv", "--nodelist=NODELIST.BIG", "BIG.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            "quorvane: NODELIST.BIG: 1 line skipped that did not parse, the first at line " +
                std::to_string(bad_line) + "\n");
  const std::vector<std::string> expected = {
      "area\tnetwork\tnode\tposts\tvia\taddress\tname\tlocation\tsysop\tstatus",
      "BIG.DAT\tFido\t1:1/1\t1\tgateway\t1:1/1\tBoard 1 1 1\tTown 1\tSysop\tlisted",
      "BIG.DAT\tFido\t1:100/30\t1\tgateway\t1:100/30\tBoard 1 100 30\tTown 100\tSysop\tlisted",
      "BIG.DAT\tFido\t1:201/1\t1\tgateway\t1:201/1\t\t\t\tunlisted",
      "BIG.DAT\tFido\t2:150/8\t1\tgateway\t2:150/8\tBoard 2 150 8\tTown 150\tSysop\tlisted",
      "BIG.DAT\tFido\t2:199/60.2\t1\tgateway\t2:199/60.2\tBoard 2 199 60\tTown 199\tSysop\tpoint "
      "of boss",
      "BIG.DAT\tFido\t2:200/5\t1\tgateway\t2:200/5\tBoard 2 200 5\tTown 200\tSysop\tlisted",
      "BIG.DAT\tFido\t2:200/60.1\t1\tgateway\t2:200/60.1\tPoint 2 200 60\tKew\tSysop\tlisted",
  };
  EXPECT_EQ(lines_of(r.output), expected);
  RunResult json = run({"-f", "json", "--nodelist=NODELIST.BIG", "BIG.DAT"});
  EXPECT_EQ(json::parse(json.output)["lists"][0]["entries"], 7);  // six systems, one boss
}

/// For RunOptions::in_child: descriptor `fd` of the program becomes a pipe that a process of
/// its own fills with `bytes`, as a shell's `<(zcat NODELIST.Z07)` or `zcat ... |` gives one.
std::function<void()> pipe_on(int fd, std::string bytes) {
  // The bytes are captured by value because the function runs later, in the child process, when
  // the arguments of pipe_on are gone.
  return [fd, bytes] {
    int ends[2];
    if (::pipe(ends) != 0) fail_setup(124, "cannot make a pipe");
    // The writer needs a process of its own: a pipe holds a limited number of bytes, so a program
    // that filled its own pipe would block before it could start to read. The reading side must
    // close its copy of the write end, or it would never see the end of the list.
    if (::fork() == 0) {
      ::close(ends[0]);
      // write may take fewer bytes than it is offered, so the loop goes on from the first byte not
      // yet written.
      for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(1);
        done += static_cast<std::size_t>(n);
      }
      // _exit ends the writer without running exit handlers or flushing buffered output copied
      // from the parent by fork, which could otherwise appear twice.
      _exit(0);
    }
    ::close(ends[1]);
    // The program finds the pipe under the number that its argument names, 5 for /dev/fd/5 and 0
    // for /dev/stdin.
    if (::dup2(ends[0], fd) != fd) fail_setup(124, "cannot put the pipe in place");
    ::close(ends[0]);
  };
}

// A list that comes through a pipe, named by the shell's /dev/fd/N or as /dev/stdin, is read
// once as it comes, and gives what the same list in a file gives, its warnings too.
TEST_F(NodeListTest, AListThroughAPipeGivesWhatTheFileGives) {
  if (under_runner()) GTEST_SKIP() << "a POSIX shell's pipes";
  // More than a pipe holds at once: a zone of 3,000 nodes more, after the list's own.
  std::string body = kNodelist.substr(kNodelist.find('\n') + 1);
  body.pop_back();  // the EOF byte, to come last again
  body += crlf_lines({"Zone,3,Filler,Anywhere,Keeper,1-555-0300,9600,CM",
                      "Host,30,Net_30,Anywhere,Keeper,1-555-0330,9600,CM"});
  for (int node = 1; node <= 3000; ++node) {
    // No post comes from zone 3, so the filler changes the size of the list and not the report.
    body += "," + std::to_string(node) + ",Filler_Board,Anywhere,Keeper,1-555-0399,9600,CM\r\n";
  }
  const std::string nodelist = checked_list(body + "\x1a", 184);
  // The file gets the very bytes that later go through the pipe, so its run gives the output and
  // the warnings that the piped runs must match.
  write_file(dir_.file("NODELIST.184"), nodelist);
  RunResult from_file = run(with_lists({"--format=tsv", "AREA1.DAT"}));
  ASSERT_EQ(from_file.status, 0);
  // 65,536 bytes is the usual capacity of a pipe on Linux. With a longer list the reader has to
  // come back for more while the writer is still at work.
  ASSERT_GT(nodelist.size(), 65536u);
  for (auto [fd, name] : {std::pair{5, std::string("/dev/fd/5")}, {0, "/dev/stdin"}}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = with_lists({"--format=tsv", "AREA1.DAT"});
    // Index 2 is the nodelist, the first of the lists that with_lists puts after the two arguments
    // given.
    args[2] = "--nodelist=" + name;
    RunResult piped = run_in(dir_.path(), {.args = args, .in_child = pipe_on(fd, nodelist)});
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.output, from_file.output);
    std::string errors = from_file.errors;
    // The warnings may differ in the list's name alone. The 12 is the length of "NODELIST.184";
    // the loop ends because the names put in do not contain that text.
    for (std::size_t at; (at = errors.find("NODELIST.184")) != std::string::npos;) {
      errors.replace(at, 12, name);
    }
    EXPECT_EQ(piped.errors, errors);
  }
}

// How a list that keeps the run waiting comes.
enum class Stream {
  kStalled,   // a pipe whose writer wrote a line and then nothing, and keeps it open
  kEndless,   // a pipe that never ends, as `yes |` gives
  kTerminal,  // /dev/stdin at a terminal nobody types at
};

// The watcher's part: once the run has read what was given (`given`, the run's end of the
// stream, shows nothing unread) or, for an endless stream, a megabyte of it, sends `signal`
// to the run; an endless stream is fed on meanwhile. Should the run not end within 10 s of it,
// it is killed (SIGKILL), which the test sees.
[[noreturn]] void watch(pid_t run, int feed, int given, Stream stream, int signal) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::string line = stream == Stream::kEndless ? std::string(4096, 'y') + "\n" : "y\n";
  std::size_t fed = 0;
  bool sent = false;
  for (int since_sent = 0; ::getppid() == run; since_sent += sent ? 1 : 0) {
    if (!sent && stream != Stream::kEndless && fed > 0) {
      int unread = -1;
      if (::ioctl(given, FIONREAD, &unread) == 0 && unread == 0) sent = ::kill(run, signal) == 0;
    }
    if (!sent && stream == Stream::kEndless && fed >= (1u << 20)) sent = ::kill(run, signal) == 0;
    if (since_sent > 10000) ::kill(run, SIGKILL);
    if (fed == 0 || stream == Stream::kEndless) {
      pollfd ready{feed, POLLOUT, 0};
      if (::poll(&ready, 1, 1) == 1 && ::write(feed, line.data(), line.size()) > 0)
        fed += line.size();
    } else {
      ::poll(nullptr, 0, 1);  // a look each millisecond
    }
  }
  _exit(0);
}

/// For RunOptions::in_child: the run's descriptor `fd` becomes `stream`, and a watcher sends
/// `signal` to the run once it is reading it (watch).
std::function<void()> waiting_list_on(int fd, Stream stream, int signal) {
  return [fd, stream, signal] {
    int run_end = -1, feed = -1;
    if (stream == Stream::kTerminal) {
      feed = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (feed < 0 || ::grantpt(feed) != 0 || ::unlockpt(feed) != 0)
        fail_setup(124, "cannot make a terminal");
      run_end = ::open(::ptsname(feed), O_RDWR | O_NOCTTY);
    } else {
      int ends[2];
      if (::pipe(ends) != 0) fail_setup(124, "cannot make a pipe");
      run_end = ends[0];
      feed = ends[1];
      ::fcntl(feed, F_SETFL, O_NONBLOCK);
    }
    if (run_end < 0) fail_setup(124, "cannot open the run's end");
    const pid_t run = ::getpid();
    if (::fork() == 0) watch(run, feed, run_end, stream, signal);
    ::close(feed);
    if (::dup2(run_end, fd) != fd) fail_setup(124, "cannot put the stream in place");
    if (run_end != fd) ::close(run_end);
  };
}

// A list that never ends, or a writer that stalls, or a terminal nobody types at: Ctrl+C
// (SIGINT) and SIGTERM end the run at once, classic or list run, with nothing written (the
// last report and FILE as they were). Before, a read of the list waited through SIGINT.
TEST_F(NodeListTest, AStopOrAKillEndsTheRunWhileAListKeepsItWaiting) {
  if (under_runner()) GTEST_SKIP() << "POSIX signals, pipes and terminals";
  write_file(dir_.file("quorvane.txt"), "the last report");
  write_file(dir_.file("list.tsv"), "the last list");
  const std::vector<std::string> before = dir_.entries();
  const struct {
    Stream stream;
    const char* name;
  } streams[] = {{Stream::kStalled, "a stalled pipe"},
                 {Stream::kEndless, "an endless pipe"},
                 {Stream::kTerminal, "a terminal"}};
  for (const auto& [stream, name] : streams) {
    for (int signal : {SIGINT, SIGTERM}) {
      for (bool list_run : {false, true}) {
        SCOPED_TRACE(std::string(name) + ", " + strsignal(signal) +
                     (list_run ? ", list run" : ", classic run"));
        const int fd = stream == Stream::kTerminal ? 0 : 3;
        std::vector<std::string> args = {stream == Stream::kTerminal ? "--nodelist=/dev/stdin"
                                                                     : "--nodelist=/dev/fd/3"};
        if (list_run) args.insert(args.end(), {"-f", "tsv", "-o", "list.tsv"});
        args.push_back("AREA1.DAT");
        RunResult r =
            run_in(dir_.path(), {.args = args, .in_child = waiting_list_on(fd, stream, signal)});
        EXPECT_EQ(r.signal, signal) << r.status;  // Ctrl+C ends a run as killed by SIGINT (130)
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(report(), "the last report");
        EXPECT_EQ(read_file(dir_.file("list.tsv")), "the last list");
        EXPECT_EQ(dir_.entries(), before);
      }
    }
  }
}

TEST_F(NodeListTest, AListThatCannotBeOpenedFailsBeforeTheReportIsEmptied) {
  write_file(dir_.file("quorvane.txt"), "the last report");
  const struct {
    std::vector<std::string> args;
    std::string diagnostic;
  } cases[] = {
      // Neither a file nor a series of lists of that base name.
      {{"AREA1.DAT", "--nodelist=NODELIST.184", "--pointlist=MISSING"},
       "quorvane: MISSING: no such file, nor a list named MISSING.nnn or MISSING.Xnn (any "
       "letter case) here (error 53 at 450)"},
      {{"AREA1.DAT", "--bbslist=wwivnet=no/such/dir"},
       "quorvane: no/such/dir: no such directory (error 76 at 450)"},
      {{"-f", "json", "AREA1.DAT", "--nodelist=MISSING"},
       "quorvane: MISSING: no such file, nor a list named MISSING.nnn or MISSING.Xnn (any "
       "letter case) here (error 53 at 450)"},
      // A device would be read for ever (a full processor) or is no list.
      {{"AREA1.DAT", "--nodelist=/dev/zero"},
       "quorvane: /dev/zero: is a device; a node list is read from a file or a pipe (error 75 "
       "at 450)"},
      {{"-f", "tsv", "AREA1.DAT", "--pointlist=/dev/urandom"},
       "quorvane: /dev/urandom: is a device; a node list is read from a file or a pipe (error "
       "75 at 450)"},
      {{"-f", "tsv", "AREA1.DAT", "--bbslist=WWIVnet=/dev/random"},
       "quorvane: /dev/random: is a device; a node list is read from a file or a pipe (error 75 "
       "at 450)"},
      {{"-f", "tsv", "AREA1.DAT", "--nodelist=/dev/loop0"},
       "quorvane: /dev/loop0: is a device; a node list is read from a file or a pipe (error 75 "
       "at 450)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diagnostic);
    const bool device = c.diagnostic.find("/dev/") != std::string::npos;
    if (device && under_runner()) continue;  // no POSIX devices
    if (c.diagnostic.find("/dev/loop0") != std::string::npos && ::access("/dev/loop0", F_OK) != 0)
      continue;  // no block device at hand
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, std::stoi(c.diagnostic.substr(c.diagnostic.find("error ") + 6, 2)));
    EXPECT_EQ(r.errors, c.diagnostic + "\n");
    EXPECT_EQ(report(), "the last report");
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "BBSLIST.NET",
                                                        "NODELIST.184", "POINTS", "quorvane.txt"}));
  }
}

TEST_F(NodeListTest, AListThatCannotBeReadFailsBeforeTheReportIsEmptied) {
  write_file(dir_.file("quorvane.txt"), "the last report");
  InProcessRun run;
  // A media error is hard to bring about on a real disk, so this test runs the program in the
  // test's own process, with a platform that makes the read fail with EIO. Opening the list
  // succeeds, hence location 451 and not the 450 of a list that cannot be opened.
  run.faults().on_read("NODELIST.184", 1, os_error(EIO));
  EXPECT_EQ(
      run.run(dir_.path(), "AREA1.DAT", {{.kind = ListKind::kNodelist, .file = "NODELIST.184"}}),
      72);
  EXPECT_EQ(run.faults().shown(), "Error  72  at Address  451 \n");
  EXPECT_EQ(run.faults().errors(), "quorvane: NODELIST.184: media error (error 72 at 451)\n");
  EXPECT_EQ(report(), "the last report");
}

TEST_F(NodeListTest, WrongListOptionsAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"AREA1.DAT", "--bbslist=Fido=X"},
       "Fido: not a network with a BBS list (VirtualNET, WWIVnet or WWIVlink)"},
      {{"AREA1.DAT", "--bbslist", "FidoNet=F"},
       "FidoNet: not a network with a BBS list (VirtualNET, WWIVnet or WWIVlink)"},
      {{"AREA1.DAT", "--bbslist=WWIVnet"},
       "--bbslist needs NETWORK=FILE, NETWORK one of VirtualNET, WWIVnet, WWIVlink"},
      {{"AREA1.DAT", "--bbslist=WWIVnet=A", "--bbslist=wwivnet=B"},
       "one BBS list per network: --bbslist=wwivnet given twice"},
      {{"AREA1.DAT", "--nodelist="}, "option '--nodelist=' needs a file (see quorvane --help)"},
      {{"AREA1.DAT", "--pointlist"}, "option '--pointlist' needs a value (see quorvane --help)"},
      {{"AREA1.DAT", "--nodelist"}, "option '--nodelist' needs a value (see quorvane --help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.errors).front(), "quorvane: " + c.problem);
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "BBSLIST.NET",
                                                        "NODELIST.184", "POINTS"}));
  }
}

}  // namespace
}  // namespace quorvane::testing
