// End-to-end tests of what a list run may write and how its command line is read, on the real
// binary, in a board's own layout (GENERAL.DAT, SYSOPS.DAT, ... in one folder): an output
// that would be one of the run's inputs, a directory or a system's file is refused before any
// area is read; a descriptor named as the output is written, not replaced; a wrong command
// line leaves standard output empty; every option takes its value both ways; a node list
// that holds nothing is warned of; -j keeps within the files the process may open; an area's
// name stands in the list as given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/lines.h"
#include "support/node_lists.h"

namespace quorvane::testing {
namespace {

using Contents = std::map<std::string, std::string>;

const std::string kUsageLine =
    "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... (see "
    "quorvane --help)\n";
const std::string kAreaFile =
    ": the output would replace a message area's file; name the list's own file after -o\n";

// A sh script's words that run the binary under test as "$Q".
std::vector<std::string> shell(const std::string& script) {
  return {"-c", "Q=\"$1\"; " + script, "sh", test_binary()};
}

class ListOutputTest : public ::testing::Test {
 protected:
  ListOutputTest() {
    sample_area().write(dir_.path(), "GENERAL");
    AreaBuilder sysops;
    sysops.network_post(1500).gateway_post("Al @1:105/42 Fido\r");
    sysops.write(dir_.path(), "SYSOPS");
    write_file(dir_.file("NODELIST.184"),
               checked_list(crlf_lines({"Zone,1,Zone_One,Anytown,Keeper,-Unpublished-,300,",
                                        "Host,105,Net_105,Portland,Keeper,-Unpublished-,300,",
                                        ",42,The_Answer,Beaverton,Arthur,-Unpublished-,300,"}),
                            184));
  }
  RunResult run(std::vector<std::string> args, std::function<void()> in_child = {}) {
    return run_in(dir_.path(), {.args = std::move(args), .in_child = std::move(in_child)});
  }
  RunResult run_shell(const std::string& script) {
    return run_in(dir_.path(), {.args = shell(script), .program = "sh"});
  }
  TempDir dir_;
};

// Each mistake that once replaced an area's file, or a node list, or sent the usage message
// into a script's output: refused with status 2 before anything is read or written, the
// diagnostic and the usage line on standard error, standard output empty.
TEST_F(ListOutputTest, AnOutputThatWouldBeAnInputIsRefusedAndNothingChanges) {
  if (!under_runner()) {
    ASSERT_EQ(::symlink("GENERAL.DAT", dir_.file("link.tsv").c_str()), 0);
    ASSERT_EQ(::link(dir_.file("SYSOPS.bin").c_str(), dir_.file("hard.tsv").c_str()), 0);
  }
  struct Case {
    std::vector<std::string> args;
    std::string errors;
    bool posix = false;  // needs a link the Windows build's tests do not plant
  };
  const Case cases[] = {
      {{"-f", "tsv", "-o", "GENERAL.DAT", "SYSOPS.DAT"}, "quorvane: GENERAL.DAT" + kAreaFile},
      {{"-o", "GENERAL.DAT", "SYSOPS.DAT"}, "quorvane: GENERAL.DAT" + kAreaFile},
      {{"-f", "csv", "-o", "GENERAL.DAT", "GENERAL.DAT"}, "quorvane: GENERAL.DAT" + kAreaFile},
      {{"-o", "GENERAL.bin", "GENERAL.DAT"}, "quorvane: GENERAL.bin" + kAreaFile},
      {{"-f", "json", "-o", "new.Bin", "GENERAL.DAT"}, "quorvane: new.Bin" + kAreaFile},
      {{"-f", "tsv", "-o", "link.tsv", "GENERAL.DAT"}, "quorvane: link.tsv" + kAreaFile, true},
      // The text file of an area named in another case, found as the run would find it.
      {{"-f", "tsv", "-o", "hard.tsv", "sysops.dat"}, "quorvane: hard.tsv" + kAreaFile, true},
      {{"-f", "tsv", "--nodelist", "NODELIST.184", "-o", "NODELIST.184", "GENERAL.DAT"},
       "quorvane: NODELIST.184: the output would replace a node list of the run; name the "
       "list's own file after -o\n"},
      {{"--format=JSON", "GENERAL.DAT", "SYSOPS.DAT"},
       "quorvane: unknown format 'JSON' (report, tsv, csv, json or html)\n"},
      {{"-f", "tsv", "GENERAL.DAT", "SYSOPS.DAT", "-o"},
       "quorvane: option '-o' needs a value (see quorvane --help)\n"},
      {{"GENERAL.DAT", "SYSOPS.DAT"},
       "quorvane: one area at a time, 2 given (*.DAT gives every area it matches): name one, "
       "or list them all with --format=tsv, csv or json\n"},
  };
  const Contents before = dir_.contents();
  for (const Case& c : cases) {
    if (c.posix && under_runner()) continue;
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, c.errors + kUsageLine);
    EXPECT_EQ(dir_.contents(), before);
  }
  // The cron job's typo, as the shell sends it: the page stays empty.
  if (under_runner()) return;
  RunResult page = run_shell("\"$Q\" --format=JSON *.DAT > page.json; echo $?");
  EXPECT_EQ(page.output, "2\n");
  EXPECT_EQ(read_file(dir_.file("page.json")), "");
}

// What FILE is, known before any area is read: STUCK.DAT is a FIFO that nobody writes, which
// the run would refuse as an area (75 at 110) had it come to read the areas.
TEST_F(ListOutputTest, WhatTheOutputIsIsKnownBeforeAnyAreaIsRead) {
  if (under_runner()) GTEST_SKIP() << "POSIX FIFOs and file modes";
  ASSERT_EQ(::mkfifo(dir_.file("STUCK.DAT").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir_.file("fifo.tsv").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir_.file("www").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir_.file("locked").c_str(), 0555), 0);
  struct Case {
    std::string output;
    int status;
    std::string errors;
    bool as_nobody = false;
  };
  const std::string directory = ": is a directory; name a file in it\n" + kUsageLine;
  const Case cases[] = {
      {"www", 2, "quorvane: www" + directory},
      {"www/", 2, "quorvane: www/" + directory},
      {".", 2, "quorvane: ." + directory},
      {"fifo.tsv", 75,
       "quorvane: fifo.tsv: is a FIFO; a list replaces only a regular file (error 75 at 401)\n"},
      {"none/list.tsv", 76, "quorvane: none/list.tsv: no such directory (error 76 at 401)\n"},
      {"locked/list.tsv", 75, "quorvane: locked/list.tsv: access denied (error 75 at 401)\n", true},
  };
  const Contents before = dir_.contents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    RunResult r = run({"-f", "tsv", "-o", c.output, "GENERAL.DAT", "STUCK.DAT"},
                      c.as_nobody ? std::function<void()>(drop_root) : nullptr);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(dir_.contents(), before);
  }
  // Without those outputs the FIFO is reached, and refused, as an area.
  RunResult reached = run({"-f", "tsv", "-o", "list.tsv", "GENERAL.DAT", "STUCK.DAT"});
  EXPECT_EQ(reached.errors, "quorvane: STUCK.DAT: access denied (error 75 at 110)\n");
  // A node list that is a directory or a FIFO says so.
  RunResult lists[] = {run({"-f", "tsv", "--nodelist", "www", "GENERAL.DAT"}),
                       run({"-f", "tsv", "--pointlist=fifo.tsv", "GENERAL.DAT"})};
  EXPECT_EQ(lists[0].errors,
            "quorvane: www: is a directory; name a node list's file (error 75 at 450)\n");
  EXPECT_EQ(lists[1].errors,
            "quorvane: fifo.tsv: is a FIFO; name a node list's file (error 75 at 450)\n");
  EXPECT_EQ(lists[0].output + lists[1].output, "");
}

// -o /dev/stdout, /dev/stderr and /dev/fd/3 write the list to that descriptor, whole, and
// leave the names under /dev as they were; a failure writes nothing there; any other name
// under /dev is refused. In a mount namespace of its own with a /dev of its own, so that a
// run that replaced /dev/stdout would harm nothing.
TEST_F(ListOutputTest, DescriptorsAreWrittenAndNothingUnderDevIsReplaced) {
  if (under_runner()) GTEST_SKIP() << "POSIX descriptors";
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own takes root";
  RunResult plain = run({"-f", "tsv", "GENERAL.DAT", "SYSOPS.DAT"});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  const std::string script =
      "mount -t tmpfs tmpfs /dev || exit 99; ln -s /proc/self/fd /dev/fd; "
      "ln -s /proc/self/fd/1 /dev/stdout; ln -s /proc/self/fd/2 /dev/stderr; "
      ": > /dev/null.tsv; "
      "\"$Q\" -f tsv -o /dev/stdout GENERAL.DAT SYSOPS.DAT; echo \"stdout $?\" >&2; "
      "\"$Q\" -f tsv -o /dev/stderr GENERAL.DAT SYSOPS.DAT 2> err.tsv; echo \"stderr $?\" >&2; "
      "\"$Q\" -f tsv -o /dev/fd/3 GENERAL.DAT SYSOPS.DAT 3> fd3.tsv; echo \"fd3 $?\" >&2; "
      "\"$Q\" -f tsv -o /proc/self/fd/3 GENERAL.DAT NONE.DAT 3> failed.tsv; echo \"failed $?\" "
      ">&2; "
      "\"$Q\" -f tsv -o /dev/null.tsv GENERAL.DAT; echo \"null $?\" >&2; "
      "ls -l /dev | grep -c -- '-> /proc/self/fd' >&2; "
      "[ -L /dev/stdout ] && [ -L /dev/stderr ] && echo links kept >&2";
  RunResult r = run_in(dir_.path(),
                       {.args = {"--mount", "sh", "-c", "Q=\"$1\"; " + script, "sh", test_binary()},
                        .program = "unshare"});
  ASSERT_NE(r.status, 99) << r.errors;
  EXPECT_EQ(r.output, plain.output);
  EXPECT_EQ(read_file(dir_.file("err.tsv")), plain.output);
  EXPECT_EQ(read_file(dir_.file("fd3.tsv")), plain.output);
  EXPECT_EQ(read_file(dir_.file("failed.tsv")), "");
  EXPECT_EQ(r.errors,
            "stdout 0\nstderr 0\nfd3 0\n"
            "quorvane: NONE.DAT: no such file (error 53 at 110)\nfailed 53\n"
            "quorvane: /dev/null.tsv: lies under /dev or /proc, where a list replaces nothing "
            "(-o /dev/stdout writes to standard output) (error 75 at 401)\nnull 75\n"
            "3\nlinks kept\n");
}

// Every long option takes its value as --name=VALUE and as --name VALUE, every short one as
// -oFILE and -o FILE: the same list each way.
TEST_F(ListOutputTest, EveryOptionTakesItsValueBothWays) {
  write_file(dir_.file("POINTS"), checked_list(crlf_lines({"Boss,1:105/42", ",1,P,Kew,K,-,300,"})));
  write_file(dir_.file("BBSLIST.NET"),
             crlf_lines({"~1766620800", "@1500 *555-0100 #9600 <", "      [1] \"Fifteen\""}));
  const std::vector<std::vector<std::string>> spellings = {
      {"--format=json", "--output=a.json", "--jobs=2", "--nodelist=NODELIST.184",
       "--pointlist=POINTS", "--bbslist=VirtualNET=BBSLIST.NET", "GENERAL.DAT", "SYSOPS.DAT"},
      {"--format", "json", "--output", "b.json", "--jobs", "2", "--nodelist", "NODELIST.184",
       "--pointlist", "POINTS", "--bbslist", "VirtualNET=BBSLIST.NET", "GENERAL.DAT", "SYSOPS.DAT"},
      {"-fjson", "-oc.json", "-j2", "--nodelist", "NODELIST.184", "--pointlist", "POINTS",
       "--bbslist", "VirtualNET=BBSLIST.NET", "GENERAL.DAT", "SYSOPS.DAT"},
      {"-f", "json", "-o", "d.json", "-j", "2", "--nodelist=NODELIST.184", "--pointlist=POINTS",
       "--bbslist=VirtualNET=BBSLIST.NET", "GENERAL.DAT", "SYSOPS.DAT"},
  };
  for (const std::vector<std::string>& words : spellings) {
    RunResult r = run(words);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "");
  }
  const std::string a = read_file(dir_.file("a.json"));
  const nlohmann::json doc = nlohmann::json::parse(a);
  EXPECT_EQ(doc["lists"].size(), 3u);
  EXPECT_EQ(doc["areas"].size(), 2u);
  EXPECT_NE(a.find("The Answer"), std::string::npos);
  EXPECT_NE(a.find("Fifteen"), std::string::npos);
  for (const char* other : {"b.json", "c.json", "d.json"}) {
    EXPECT_EQ(read_file(dir_.file(other)), a) << other;
  }
  RunResult missing = run({"-f", "tsv", "GENERAL.DAT", "--nodelist"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errors,
            "quorvane: option '--nodelist' needs a value (see quorvane --help)\n" + kUsageLine);
  RunResult wrong = run({"-f", "tsv", "--bbslist=FidoNet=F", "GENERAL.DAT"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.errors,
            "quorvane: FidoNet: not a network with a BBS list (VirtualNET, WWIVnet "
            "or WWIVlink)\n" +
                kUsageLine);
}

// A BBS list that is empty, or no BBS list at all, is warned of and the run goes on, every
// node of its network unlisted; so is a nodelist that holds no node.
TEST_F(ListOutputTest, AListFromWhichNoEntryWasReadIsWarnedOf) {
  write_file(dir_.file("FSXNET.220"), "");
  write_file(dir_.file("EMPTY.184"), checked_list(""));
  RunResult r = run({"-f", "tsv", "--bbslist=VirtualNET=FSXNET.220",
                     "--bbslist=WWIVnet=NODELIST.184", "--nodelist=EMPTY.184", "GENERAL.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            "quorvane: FSXNET.220: no BBS list entry read; is it a BBS list?\n"
            "quorvane: NODELIST.184: no BBS list entry read; is it a BBS list?\n"
            "quorvane: EMPTY.184: no nodelist entry read; is it a nodelist?\n");
  EXPECT_NE(r.output.find(
                "GENERAL.DAT\tVirtualNET\t1500\t18\tnetwork\t@1500.VirtualNET\t\t\t\tunlisted\n"),
            std::string::npos)
      << r.output;
  // A list that holds entries, none of them wanted, is no cause for a warning.
  RunResult some = run({"-f", "tsv", "--nodelist=NODELIST.184", "SYSOPS.DAT"});
  EXPECT_EQ(some.status, 0);
  EXPECT_EQ(some.errors, "");
}

// With ulimit -n 20 every one of 30 areas is listed, whatever -j asks; only a limit that
// leaves no room for one area is failure 67, before any area is read.
TEST_F(ListOutputTest, JobsKeepWithinTheFilesTheProcessMayOpen) {
  if (under_runner()) GTEST_SKIP() << "POSIX limits";
  std::string areas;
  for (int i = 0; i < 30; ++i) {
    AreaBuilder area;
    area.network_post(static_cast<std::int16_t>(100 + i)).gateway_post("x @1:2/3 Fido\r");
    area.write(dir_.path(), "A" + std::to_string(i));
    areas += " A" + std::to_string(i) + ".DAT";
  }
  RunResult plain = run_shell("\"$Q\" -f tsv" + areas);
  ASSERT_EQ(plain.status, 0) << plain.errors;
  ASSERT_EQ(lines_of(plain.output).size(), 61u);
  for (std::string jobs : {"", " -j 30", " -j 1"}) {
    SCOPED_TRACE(jobs);
    RunResult r = run_shell(
        "ulimit -n 20 && exec \"$Q\" -f tsv -o list.tsv --nodelist "
        "NODELIST.184" +
        jobs + areas);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output + r.errors, "");
    EXPECT_EQ(lines_of(read_file(dir_.file("list.tsv"))).size(), 61u);
  }
  RunResult none = run_shell("ulimit -n 7 && exec \"$Q\" -f tsv" + areas);
  EXPECT_EQ(none.status, 67);
  EXPECT_EQ(none.output, "");
  EXPECT_EQ(none.errors,
            "quorvane: A0.DAT: too few files may be open to read an area (7; the run needs 8) "
            "(error 67 at 110)\n");
}

// An area's name that is UTF-8 stands in the list as it was given; one that is not gets the
// code page 437 glyphs of its bytes.
TEST_F(ListOutputTest, AnAreasNameStandsAsGiven) {
  // The Windows build takes its arguments in the ANSI code page, not UTF-8: Ü comes as 0xDC.
  if (under_runner()) GTEST_SKIP() << "arguments in UTF-8";
  const std::string folder =
      "\xc3\x9c"
      "bersicht";
  ASSERT_EQ(::mkdir(dir_.file(folder).c_str(), 0755), 0);
  AreaBuilder().network_post(7).write(dir_.file(folder), "SYSOPS");
  const std::string area = folder + "/SYSOPS.DAT";
  RunResult tsv = run({"-f", "tsv", area});
  RunResult csv = run({"-f", "csv", area});
  RunResult json = run({"-f", "json", area});
  EXPECT_EQ(tsv.status + csv.status + json.status, 0) << tsv.errors << csv.errors << json.errors;
  EXPECT_EQ(lines_of(tsv.output).at(1), area + "\tVirtualNET\t7\t1\tnetwork\t@7.VirtualNET");
  EXPECT_EQ(lines_of(csv.output).at(1), area + ",VirtualNET,7,1,network,@7.VirtualNET\r");
  EXPECT_EQ(nlohmann::json::parse(json.output)["areas"][0]["area"], area);
  const std::string latin1 =
      "\xdc"
      "bersicht";
  ASSERT_EQ(::mkdir(dir_.file(latin1).c_str(), 0755), 0);
  AreaBuilder().network_post(7).write(dir_.file(latin1), "SYSOPS");
  RunResult other = run({"-f", "tsv", latin1 + "/SYSOPS.DAT"});
  EXPECT_EQ(other.status, 0) << other.errors;
  EXPECT_EQ(lines_of(other.output).at(1),
            "\xe2\x96\x84"
            "bersicht/SYSOPS.DAT\tVirtualNET\t7\t1\tnetwork\t@7.VirtualNET");
}

}  // namespace
}  // namespace quorvane::testing
