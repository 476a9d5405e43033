// End-to-end tests of list runs (--format, -o, -j) on the real binary: each format parsed back
// by Python's csv and json modules, several areas in their order whatever the jobs, areas past
// the classic limits, strangers' bytes, and an output file that no failure, stop or kill
// leaves half-written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

using Contents = std::map<std::string, std::string>;

const std::string kTsvHeader = "area\tnetwork\tnode\tposts\tvia\taddress\n";

// Reads a TSV, a CSV and a JSON list with Python's own parsers (strict UTF-8), checks that
// they hold the same rows, that CSV lines end CR LF and TSV lines LF, that no field holds a
// control character, and that each JSON area's posts are the sum of its systems'. Prints
// "same N" for N rows, or what differs.
const char kChecker[] = R"(import csv, json, sys
tsv_bytes, csv_bytes = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
problems = []
if b'\r' in tsv_bytes: problems.append('CR in TSV')
if csv_bytes.replace(b'\r\n', b'').count(b'\n') != 0 and b'"' not in csv_bytes:
    problems.append('bare LF in CSV')
if not csv_bytes.endswith(b'\r\n'): problems.append('CSV not ended by CR LF')
tsv_rows = [line.split('\t') for line in tsv_bytes.decode('utf-8').split('\n')[:-1]]
csv_rows = list(csv.reader(open(sys.argv[2], newline='', encoding='utf-8', errors='strict')))
doc = json.load(open(sys.argv[3], encoding='utf-8'))
if doc['version'] != 1: problems.append('version %r' % doc['version'])
json_rows = [['area', 'network', 'node', 'posts', 'via', 'address']]
for area in doc['areas']:
    if area['posts'] != sum(s['posts'] for s in area['systems']): problems.append('area posts')
    for s in area['systems']:
        json_rows.append([area['area'], s['network'], s['node'], str(s['posts']), s['via'],
                          s['address']])
for name, rows in (('csv', csv_rows), ('json', json_rows)):
    if rows != tsv_rows: problems.append(name + ' rows differ from tsv: %r / %r' % (rows, tsv_rows))
for row in tsv_rows:
    for field in row:
        if any(ord(c) < 32 or 127 <= ord(c) < 160 for c in field): problems.append('control %r' % field)
print('\n'.join(problems) if problems else 'same %d' % (len(tsv_rows) - 1))
)";

class ListRunTest : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args, std::function<void()> in_child = {}) {
    return run_in(dir_.path(), {.args = std::move(args), .in_child = std::move(in_child)});
  }
  // The three table formats of `args` (areas and options), parsed back by Python; gives
  // what the checker says and keeps the TSV in `tsv`.
  std::string parsed_back(const std::vector<std::string>& args, std::string& tsv) {
    TempDir out;
    for (std::string format : {"tsv", "csv", "json"}) {
      std::vector<std::string> words = {"-f", format, "-o", out.file("list." + format)};
      words.insert(words.end(), args.begin(), args.end());
      RunResult r = run(words);
      EXPECT_EQ(r.status, 0) << format << ": " << r.errors;
      EXPECT_EQ(r.output + r.errors, "") << format;
    }
    write_file(out.file("check.py"), kChecker);
    RunResult check = run_in(out.path(), {.args = {"check.py", "list.tsv", "list.csv", "list.json"},
                                          .program = "python3"});
    EXPECT_EQ(check.status, 0) << check.errors;
    tsv = read_file(out.file("list.tsv"));
    return check.output;
  }
  TempDir dir_;
};

TEST_F(ListRunTest, EachFormatOfTheSampleAreaParsesBackToTheSameRows) {
  sample_area().write(dir_.path(), "AREA1");
  std::string tsv;
  EXPECT_EQ(parsed_back({"AREA1.DAT"}, tsv), "same 10\n");
  EXPECT_EQ(tsv, kTsvHeader +
                     "AREA1.DAT\tFido\t1:105/42\t3\tgateway\t1:105/42\n"
                     "AREA1.DAT\tFido\t2:250/1200.15\t2\tgateway\t2:250/1200.15\n"
                     "AREA1.DAT\tFido\t3:633/410\t1\tgateway\t3:633/410\n"
                     "AREA1.DAT\tVirtualNET\t0\t1\tgateway\t@0.VirtualNET\n"
                     "AREA1.DAT\tVirtualNET\t7\t1\tnetwork\t@7.VirtualNET\n"
                     "AREA1.DAT\tVirtualNET\t1500\t18\tnetwork\t@1500.VirtualNET\n"
                     "AREA1.DAT\tWWIVlink\t1\t1\tnetwork\t@1.WWIVlink\n"
                     "AREA1.DAT\tWWIVlink\t2071\t9\tnetwork\t@2071.WWIVlink\n"
                     "AREA1.DAT\tWWIVnet\t0\t1\tnetwork\t@0.WWIVnet\n"
                     "AREA1.DAT\tWWIVnet\t2000\t5\tnetwork\t@2000.WWIVnet\n");
  // Standard output holds the same list and nothing else; the run leaves no file behind.
  const Contents before = dir_.contents();
  RunResult r = run({"--format=tsv", "AREA1.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, tsv);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(dir_.contents(), before);
}

TEST_F(ListRunTest, TheReportFormatIsWhatTheClassicRunLeavesInQuorvaneTxt) {
  sample_area().write(dir_.path(), "AREA1");
  RunResult list = run({"-o", "-", "AREA1.DAT"});
  RunResult to_file = run({"-o", "list.txt", "AREA1.DAT"});
  RunResult classic = run({"AREA1.DAT"});
  EXPECT_EQ(list.status + to_file.status + classic.status, 0);
  EXPECT_EQ(list.output, read_file(dir_.file("quorvane.txt")));
  EXPECT_EQ(read_file(dir_.file("list.txt")), read_file(dir_.file("quorvane.txt")));
  EXPECT_EQ(list.errors + to_file.output + to_file.errors, "");
}

TEST_F(ListRunTest, SeveralAreasComeInTheirOrderWhateverTheJobs) {
  std::vector<std::string> args;
  for (int i = 0; i < 24; ++i) {
    AreaBuilder area;
    for (int p = 0; p <= i * 50; ++p) area.network_post(static_cast<std::int16_t>(p % (i + 3)));
    area.gateway_post("x @" + std::to_string(i) + ":1/1 Fido\r");
    std::string name = "A" + std::to_string((i * 7) % 24);  // given out of their names' order
    area.write(dir_.path(), name);
    args.push_back(name + ".DAT");
  }
  std::string expected;
  for (std::string jobs : {"1", "8", ""}) {
    std::vector<std::string> words = {"-f", "tsv"};
    if (!jobs.empty()) words.insert(words.end(), {"-j", jobs});
    words.insert(words.end(), args.begin(), args.end());
    RunResult r = run(words);
    EXPECT_EQ(r.status, 0) << r.errors;
    if (expected.empty()) expected = r.output;
    EXPECT_EQ(r.output, expected) << "-j " << jobs;
  }
  std::vector<std::string> order;  // the areas as they come in the list
  for (std::size_t at = expected.find('\n') + 1; at < expected.size();
       at = expected.find('\n', at) + 1) {
    std::string area = expected.substr(at, expected.find('\t', at) - at);
    if (order.empty() || order.back() != area) order.push_back(area);
  }
  EXPECT_EQ(order, args);
  std::string tsv;
  args.insert(args.begin(), {"-j", "8"});
  EXPECT_NE(parsed_back(args, tsv).find("same "), std::string::npos);
  EXPECT_EQ(tsv, expected);
}

// An area past every classic limit (posts, systems, one system's count, the text store), and
// posters who typed a network node after the gateway's "@": lists, not failures, the node as
// the classic line shows it.
TEST_F(ListRunTest, AreasBeyondTheClassicLimitsAndEqualKeysOfBothKinds) {
  AreaBuilder posts;
  for (int i = 0; i < 40000; ++i) posts.network_post(1500);
  posts.gateway_post("Al @ 1500 Fido\r").gateway_post("Al @ 1500 Fido\r");
  posts.gateway_post("x @2.5 Fido\r");
  posts.write(dir_.path(), "POSTS");
  AreaBuilder systems;
  for (int i = 0; i < 6000; ++i) systems.gateway_post("x @1:" + std::to_string(i) + "/1 Fido\r");
  systems.write(dir_.path(), "SYSTEMS");

  RunResult classic = run({"POSTS.DAT"});
  EXPECT_EQ(classic.status, 6);  // the classic run still fails
  std::string tsv;
  EXPECT_EQ(parsed_back({"POSTS.DAT", "SYSTEMS.DAT"}, tsv), "same 6003\n");
  EXPECT_EQ(tsv.substr(0, tsv.find("SYSTEMS.DAT")),
            kTsvHeader + "POSTS.DAT\tVirtualNET\t3\t1\tgateway\t@3.VirtualNET\n" +
                "POSTS.DAT\tVirtualNET\t1500\t2\tgateway\t@1500.VirtualNET\n" +
                "POSTS.DAT\tVirtualNET\t1500\t40000\tnetwork\t@1500.VirtualNET\n");
  RunResult report = run({"-o", "-", "POSTS.DAT"});
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.output.find("VirtualNET Node     3           1 Posts\r\n"), std::string::npos)
      << report.output;
  EXPECT_NE(report.output.find("VirtualNET Node  1500        %40002  Posts\r\n"), std::string::npos)
      << report.output;
}

// Every byte but CR and LF (which end the first line) in an address, and quotes and commas
// that CSV must quote: valid UTF-8 without a control character in every format.
TEST_F(ListRunTest, AnyBytesOfAnAddressGiveValidUtf8WithoutControls) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') all += static_cast<char>(b);
  }
  AreaBuilder area;
  area.gateway_post("x @" + all + " Fido\r").gateway_post("y @1:2/3 \"q\",\tz Fido\r");
  area.gateway_post(
      "z @\x1b[2J\x9b"
      "31m Fido\r");
  area.write(dir_.path(), "AREA1");
  std::string tsv;
  EXPECT_EQ(parsed_back({"AREA1.DAT"}, tsv), "same 3\n");
  EXPECT_NE(tsv.find("1:2/3 \"q\",\xe2\x97\x8bz"), std::string::npos) << tsv;  // the tab as ○
}

// A failure leaves standard output empty and the output file as it was, with only the
// diagnostic, and the failure code as the exit status.
TEST_F(ListRunTest, AFailureLeavesTheOutputAsItWas) {
  sample_area().write(dir_.path(), "AREA1");
  AreaBuilder()
      .network_post(1)
      .raw_record(header_record("FIDO GATEWAY", 0).substr(0, 100))
      .write(dir_.path(), "SHORT");
  ASSERT_EQ(::mkdir(dir_.file("taken").c_str(), 0700), 0);
  write_file(dir_.file("list.tsv"), "the last good list\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {{"-f", "tsv", "-o", "list.tsv", "AREA1.DAT", "AREA2.DAT"},
       53,
       "quorvane: AREA2.DAT: no such file (error 53 at 110)\n"},
      {{"-f", "json", "AREA1.DAT", "AREA2.DAT", "AREA1.DAT"},
       53,
       "quorvane: AREA2.DAT: no such file (error 53 at 110)\n"},
      {{"-f", "csv", "-j", "1", "-o", "list.tsv", "AREA1.DAT", "SHORT.DAT"},
       5,
       "quorvane: SHORT.DAT: the last header record is too short for a gateway post (error 5 at "
       "251)\n"},
      {{"-f", "tsv", "-o", "none/list.tsv", "AREA1.DAT"},
       76,
       "quorvane: none/list.tsv: no such directory (error 76 at 401)\n"},
      {{"-f", "tsv", "-o", "taken", "AREA1.DAT"},
       2,
       "quorvane: taken: is a directory; name a file in it\n"
       "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... (see "
       "quorvane --help)\n"},
  };
  const Contents before = dir_.contents();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(dir_.contents(), before);
  }
}

// Usage errors of list runs and the refusal of several areas where one is taken: the
// diagnostic and the one-line usage on standard error, nothing on standard output, where a
// script's list would go.
TEST_F(ListRunTest, WrongCommandLinesGetTheUsageMessage) {
  sample_area().write(dir_.path(), "AREA1");
  const std::string several =
      " given (*.DAT gives every area it matches): name one, or list them all with "
      "--format=tsv, csv or json\n"
      "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... (see "
      "quorvane --help)\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"AREA1.DAT", "AREA2.DAT", "AREA3.DAT"}, "quorvane: one area at a time, 3" + several},
      {{"-o", "list.txt", "AREA1.DAT", "AREA1.DAT"},
       "quorvane: the report format takes one area, 2" + several},
      {{"--format=xml", "AREA1.DAT"},
       "quorvane: unknown format 'xml' (report, tsv, csv, json or html)\n"
       "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... (see "
       "quorvane --help)\n"},
      {{"--format=jsonl", "AREA1.DAT"},  // a format's name is all of it, not its start
       "quorvane: unknown format 'jsonl' (report, tsv, csv, json or html)\n"
       "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... (see "
       "quorvane --help)\n"},
  };
  const Contents before = dir_.contents();
  for (const auto& [args, errors] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, errors);
    EXPECT_EQ(dir_.contents(), before);
  }
}

TEST_F(ListRunTest, AReadOnlyCurrentDirectoryIsNoHindrance) {
  if (under_runner()) GTEST_SKIP() << "POSIX file modes";
  sample_area().write(dir_.path(), "AREA1");
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  RunResult r = run({"-f", "csv", "AREA1.DAT"}, drop_root);
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output.substr(0, 37), "area,network,node,posts,via,address\r\n");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin"}));
}

TEST_F(ListRunTest, TheNewListKeepsThePermissionsOfTheListItReplaces) {
  if (under_runner()) GTEST_SKIP() << "POSIX file modes";
  sample_area().write(dir_.path(), "AREA1");
  for (mode_t mode : {0600, 0640, 0644}) {
    write_file(dir_.file("list.tsv"), "the last list\n");
    ASSERT_EQ(::chmod(dir_.file("list.tsv").c_str(), mode), 0);
    RunResult r = run({"-f", "tsv", "-o", "list.tsv", "AREA1.DAT"});
    EXPECT_EQ(r.status, 0) << r.errors;
    struct stat st;
    ASSERT_EQ(::stat(dir_.file("list.tsv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(read_file(dir_.file("list.tsv")).substr(0, kTsvHeader.size()), kTsvHeader);
  }
}

// The environment that preloads `library` into the binary under test. Under AddressSanitizer
// the sanitizer's runtime, which the binary brings, no longer comes first among the libraries:
// it is told not to mind.
std::vector<std::string> preloading(const std::string& library) {
  std::vector<std::string> env = {"LD_PRELOAD=" + library};
  if (kSanitized) {
    const char* given = std::getenv("ASAN_OPTIONS");
    env.push_back("ASAN_OPTIONS=" + std::string(given != nullptr ? given : "") +
                  ":verify_asan_link_order=0");
  }
  return env;
}

// The new list's flush to disk fails, as on a disk that can no longer write (a preloaded
// library fails every fsync of a regular file with EIO): the run ends in 72 at 403 before the
// new list has a name, and list.tsv keeps its bytes and its mode, with nothing left beside it.
TEST_F(ListRunTest, AFailedFlushOfTheNewListLeavesTheOldOneAsItWas) {
#ifndef QUORVANE_FAILING_FSYNC_SHIM
  GTEST_SKIP() << "a library preloaded into the run, which only POSIX builds make";
#else
  if (under_runner()) GTEST_SKIP() << "a library preloaded into a POSIX process";
  sample_area().write(dir_.path(), "A1");
  write_file(dir_.file("list.tsv"), "the last good list\n");
  ASSERT_EQ(::chmod(dir_.file("list.tsv").c_str(), 0600), 0);
  const std::vector<std::string> before = dir_.entries();
  const std::vector<std::string> args = {"-f", "tsv", "-o", "list.tsv", "A1.DAT"};
  RunResult r =
      run_in(dir_.path(), {.args = args, .extra_env = preloading(QUORVANE_FAILING_FSYNC_SHIM)});
  EXPECT_EQ(r.status, 72);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "quorvane: list.tsv: media error (error 72 at 403)\n");
  EXPECT_EQ(read_file(dir_.file("list.tsv")), "the last good list\n");
  EXPECT_EQ(dir_.entries(), before);  // the areas are only read
  struct stat st;
  ASSERT_EQ(::stat(dir_.file("list.tsv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The same run without the library replaces the list: the flush was what failed.
  RunResult plain = run(args);
  EXPECT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(read_file(dir_.file("list.tsv")).substr(0, kTsvHeader.size()), kTsvHeader);
#endif
}

// What stands at FILE or leads there, as -o finds it: a link of the user's (or root's) is
// followed and kept, the file it leads to replaced in its own directory; a name of 255 bytes,
// the longest the file system takes, is FILE as any other; without /proc (a chroot, a
// container), where the new file cannot be linked into place, it is copied into a new file
// made by name. Each leaves nothing else behind.
TEST_F(ListRunTest, AnyFileThatCanStandAtFileIsReplaced) {
  if (under_runner()) GTEST_SKIP() << "links, names and mounts of a POSIX file system";
  sample_area().write(dir_.path(), "AREA1");
  ASSERT_EQ(::mkdir(dir_.file("www").c_str(), 0755), 0);
  write_file(dir_.file("www/carriers.tsv"), "the last list\n");
  ASSERT_EQ(::symlink("www/carriers.tsv", dir_.file("carriers.tsv").c_str()), 0);
  const std::string longest(255, 'n');
  struct Case {
    std::vector<std::string> run;  // the command before the options, or none
    std::string output;            // as -o names it
    std::string written;           // where the list is to stand
  };
  std::vector<Case> cases = {{{}, "carriers.tsv", "www/carriers.tsv"}, {{}, longest, longest}};
  // A mount namespace of its own, without /proc: root's to make; the sanitizers' runtime
  // itself reads /proc.
  const bool without_proc = ::geteuid() == 0 && !kSanitized;
  if (without_proc) {
    cases.push_back({{"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                      "umount -l /proc && exec \"$0\" \"$@\"", test_binary()},
                     "noproc.tsv",
                     "noproc.tsv"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.substr(0, 40));
    std::vector<std::string> args(c.run.begin() + (c.run.empty() ? 0 : 1), c.run.end());
    for (const char* word : {"-f", "tsv", "-o"}) args.push_back(word);
    args.push_back(c.output);
    args.push_back("AREA1.DAT");
    RunResult r = run_in(dir_.path(),
                         {.args = args, .program = c.run.empty() ? std::string() : c.run.front()});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output + r.errors, "");
    EXPECT_EQ(read_file(dir_.file(c.written)).substr(0, kTsvHeader.size()), kTsvHeader);
  }
  Contents now = dir_.contents();
  EXPECT_EQ(now["carriers.tsv"], "<link to www/carriers.tsv>");
  std::vector<std::string> entries = dir_.entries();
  std::vector<std::string> expected = {"AREA1.DAT", "AREA1.bin", "carriers.tsv", longest, "www"};
  if (without_proc) expected.insert(expected.begin() + 4, "noproc.tsv");
  EXPECT_EQ(entries, expected);
}

// As root: a link of another user's at FILE, in a sticky directory anyone may write, is
// refused before any area is read (the area named does not exist: 53 at 110 had it been
// looked for), the file it leads to untouched; a list of nobody's that root replaces stays
// nobody's, with its mode.
TEST_F(ListRunTest, RootFollowsNoOtherUsersLinkAndKeepsTheListsOwner) {
  if (under_runner()) GTEST_SKIP() << "users and links of a POSIX system";
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files take root to arrange";
  sample_area().write(dir_.path(), "AREA1");
  ASSERT_EQ(::mkdir(dir_.file("shared").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dir_.file("shared").c_str(), 01777), 0);
  write_file(dir_.file("secret.json"), "root's own");
  ASSERT_EQ(::symlink("../secret.json", dir_.file("shared/out.json").c_str()), 0);
  ASSERT_EQ(::lchown(dir_.file("shared/out.json").c_str(), 65534, 65534), 0);
  RunResult r = run({"-f", "json", "-o", "shared/out.json", "MISSING.DAT"});
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "quorvane: shared/out.json: access denied (error 75 at 401)\n");
  EXPECT_EQ(read_file(dir_.file("secret.json")), "root's own");
  write_file(dir_.file("shared/theirs.tsv"), "nobody's list\n");
  ASSERT_EQ(::chown(dir_.file("shared/theirs.tsv").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(dir_.file("shared/theirs.tsv").c_str(), 0640), 0);
  r = run({"-f", "tsv", "-o", "shared/theirs.tsv", "AREA1.DAT"});
  EXPECT_EQ(r.status, 0) << r.errors;
  struct stat st;
  ASSERT_EQ(::stat(dir_.file("shared/theirs.tsv").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(dir_.file("shared/theirs.tsv")).substr(0, kTsvHeader.size()), kTsvHeader);
  std::vector<std::string> in_shared;  // nothing left beside the two
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("shared")))
    in_shared.push_back(entry.path().filename().string());
  std::sort(in_shared.begin(), in_shared.end());
  EXPECT_EQ(in_shared, (std::vector<std::string>{"out.json", "theirs.tsv"}));
}

// A large run: 20 areas of 12,000 systems each, some 7 MB of TSV.
class LargeListRunTest : public ListRunTest {
 protected:
  void SetUp() override {
    AreaBuilder area;
    for (int i = 0; i < 12000; ++i) area.gateway_post("x @1:" + std::to_string(i) + "/1 Fido\r");
    args_ = {"-f", "tsv", "-o", "list.tsv"};
    for (int i = 0; i < 20; ++i) {
      area.write(dir_.path(), "A" + std::to_string(i));
      args_.push_back("A" + std::to_string(i) + ".DAT");
    }
    write_file(dir_.file("list.tsv"), "the last good list\n");
    before_ = dir_.entries();
  }
  std::vector<std::string> args_;
  std::vector<std::string> before_;  // the entries of the directory: the areas, list.tsv
};

// Ctrl+C or a kill at each moment of the run, sent by the run itself when it comes there
// (signal_at_step_shim, preloaded): Ctrl+C until the last look at the stop key, after the last
// write, ends the run with the last good list; later it lets the run complete. A kill leaves
// the last good list until the rename and the whole new one from then on; one between the
// naming of the new list and its rename leaves the new list under its own name beside, which
// the next run on the file removes. Nothing else is ever left.
TEST_F(LargeListRunTest, CtrlCOrAKillAtAnyMomentLeavesTheOldListOrTheWholeNewOne) {
#ifndef QUORVANE_SIGNAL_AT_STEP_SHIM
  GTEST_SKIP() << "a library preloaded into the run, which only POSIX builds make";
#else
  if (under_runner()) GTEST_SKIP() << "POSIX signals";
  RunResult whole = run(args_);
  ASSERT_EQ(whole.status, 0) << whole.errors;
  const std::string complete = read_file(dir_.file("list.tsv"));
  ASSERT_GT(complete.size(), 6000000u);
  const std::string old = "the last good list\n";
  enum Killed { kOld, kOldBesideTheNamedNewList, kWhole };
  const struct {
    std::string moment;  // WHEN STEP N, as the shim reads it
    bool stops;          // Ctrl+C then ends the run; else the run completes
    Killed killed;
  } cases[] = {
      {"before open-area 1", true, kOld},
      {"before open-area 12", true, kOld},
      {"before write 1", true, kOld},
      {"before write 11", true, kOld},
      {"after write 21", true, kOld},  // the last: the start and the 20 areas' parts
      {"before fsync 1", false, kOld},
      {"before linkat 1", false, kOld},
      {"after linkat 1", false, kOldBesideTheNamedNewList},
      {"before close 1", false, kOldBesideTheNamedNewList},
      {"before rename 1", false, kOldBesideTheNamedNewList},
      {"after rename 1", false, kWhole},
      {"after sync-directory 1", false, kWhole},
  };
  TempDir notes;
  const std::string note = notes.file("sent");
  for (const auto& c : cases) {
    for (int signal : {SIGINT, SIGKILL}) {
      SCOPED_TRACE(std::to_string(signal) + " " + c.moment);
      write_file(dir_.file("list.tsv"), old);
      ::unlink(note.c_str());
      std::vector<std::string> env = preloading(QUORVANE_SIGNAL_AT_STEP_SHIM);
      env.push_back("QUORVANE_SIGNAL_AT=" + c.moment + " " + std::to_string(signal));
      env.push_back("QUORVANE_SIGNAL_NOTE=" + note);
      RunResult r = run_in(dir_.path(), {.args = args_, .extra_env = env});
      const std::string pid = read_file(note);
      ASSERT_NE(pid, "") << "the run never came to " << c.moment << ": " << r.status << r.errors;
      EXPECT_EQ(r.output, "");
      EXPECT_EQ(r.errors, "");
      if (signal == SIGINT) {
        EXPECT_EQ(r.signal, c.stops ? SIGINT : 0);  // Ctrl+C ends it as SIGINT does: 130
        EXPECT_EQ(r.status, c.stops ? -1 : 0);
        EXPECT_EQ(read_file(dir_.file("list.tsv")), c.stops ? old : complete);
        EXPECT_EQ(dir_.entries(), before_);
        continue;
      }
      EXPECT_EQ(r.signal, SIGKILL);
      EXPECT_EQ(read_file(dir_.file("list.tsv")), c.killed == kWhole ? complete : old);
      if (c.killed != kOldBesideTheNamedNewList) {
        EXPECT_EQ(dir_.entries(), before_);
        continue;
      }
      const std::string named = ".list.tsv.quorvane-" + pid + "-0.tmp";
      std::vector<std::string> with_named = before_;
      with_named.insert(with_named.begin(), named);
      EXPECT_EQ(dir_.entries(), with_named);
      EXPECT_EQ(read_file(dir_.file(named)), complete);
      RunResult next = run(args_);
      EXPECT_EQ(next.status, 0) << next.errors;
      EXPECT_EQ(read_file(dir_.file("list.tsv")), complete);
      EXPECT_EQ(dir_.entries(), before_);
    }
  }
#endif
}

TEST_F(LargeListRunTest, TwoRunsWritingOneFileBothCompleteWithOneWholeList) {
  RunResult one = run(args_);
  const std::string first = read_file(dir_.file("list.tsv"));
  std::vector<std::string> other = args_;
  other.resize(other.size() - 10);  // a list of fewer areas
  RunResult two = run(other);
  const std::string second = read_file(dir_.file("list.tsv"));
  ASSERT_NE(first, second);
  for (int round = 0; round < 3; ++round) {
    auto a = std::async(std::launch::async, [&] { return run(args_); });
    auto b = std::async(std::launch::async, [&] { return run(other); });
    RunResult ra = a.get(), rb = b.get();
    EXPECT_EQ(ra.status, 0) << ra.errors;
    EXPECT_EQ(rb.status, 0) << rb.errors;
    std::string now = read_file(dir_.file("list.tsv"));
    EXPECT_TRUE(now == first || now == second) << now.size();
    EXPECT_EQ(dir_.entries(), before_);
  }
}

}  // namespace
}  // namespace quorvane::testing

namespace quorvane::testing {
namespace {

// More than 4 GB of keys in one area: 131,080 gateway posts, each with a key of 32,767 bytes
// (the longest a text's length names), 4,295,098,360 bytes in all, past what 32-bit offsets
// reach. The texts overlap in a text file of 160 KB, each starting one byte after the last,
// so that every key differs while the files stay small. Every system is listed.
TEST(HugeKeys, MoreThanFourGigabytesOfKeysInOneAreaAreListed) {
  if (under_runner()) GTEST_SKIP() << "the runner's own memory";
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow of 9 GB of keys and list";
  constexpr std::int32_t kPosts = 131080, kKeyBytes = 32767;
  std::string text(kPosts + kKeyBytes, ' ');
  // Letters, digits and the ":" that makes each key a FidoNet address, listed as it stands.
  const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:";
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1103515245u + 12345u;
    c = kLetters[(state >> 16) % 63];
  }
  AreaBuilder area;
  area.text_bytes(text);
  for (std::int32_t i = 0; i < kPosts; ++i) area.gateway_post_at(i + 1, kKeyBytes);
  TempDir dir;
  area.write(dir.path(), "HUGE");
  RunResult r = run_in(
      dir.path(),
      {.args = {"-c",
                "{ \"$0\" -f tsv HUGE.DAT 2> errors; echo $? > status; } | wc -l -c > counted",
                QUORVANE_BINARY},
       .program = "/bin/sh"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read_file(dir.file("errors")), "");
  EXPECT_EQ(read_file(dir.file("status")), "0\n");
  std::istringstream counted(read_file(dir.file("counted")));
  std::uint64_t lines = 0, bytes = 0;
  counted >> lines >> bytes;
  EXPECT_EQ(lines, kPosts + 1u);                        // the header line and one per system
  EXPECT_GT(bytes, std::uint64_t{kPosts} * kKeyBytes);  // each key whole
}

}  // namespace
}  // namespace quorvane::testing
