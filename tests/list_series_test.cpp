// End-to-end tests of the node lists that a board keeps as a series, NODELIST.ddd and the
// archives NODELIST.Ldd: the newest chosen by the lists' own dates, and a list read straight
// from its archive (ZIPs made here by Python's zipfile), within its limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/node_lists.h"

namespace quorvane::testing {
namespace {

using json = nlohmann::json;

constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t k2027Jan3 = 1'798'995'600;  // 2027-01-03T17:00:00Z

// A nodelist of `date` (no year when empty) and `day` in which 1:105/42 is named `name`, its
// check value off by `check_offset`.
std::string list_naming(const std::string& name, int day, const std::string& date,
                        int check_offset = 0) {
  return checked_list(crlf_lines({"Zone,1,North_America,Anytown,Keeper,1-555-0100,9600,CM",
                                  "Host,105,Net_105,Portland_OR,Keeper,1-503-555-0105,9600,CM",
                                  "," + std::string("42,") + name + ",Beaverton_OR,Sysop,-,9600,"}),
                      day, check_offset, date);
}

void set_modified(const std::string& path, std::int64_t seconds) {
  const timespec times[2] = {{.tv_sec = seconds, .tv_nsec = 0}, {.tv_sec = seconds, .tv_nsec = 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat");
}

// A ZIP at `path` of `members` (name, bytes), deflated, made by Python's zipfile.
void write_zip(const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& members) {
  TempDir parts;
  std::vector<std::string> args = {
      "-c",
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for n, f in zip(sys.argv[2::2], sys.argv[3::2]):\n"
      "        z.write(f, arcname=n)\n",
      path};
  for (std::size_t i = 0; i < members.size(); ++i) {
    write_file(parts.file(std::to_string(i)), members[i].second);
    args.push_back(members[i].first);
    args.push_back(parts.file(std::to_string(i)));
  }
  RunResult made = run_in(parts.path(), {.args = args, .program = "/usr/bin/python3"});
  if (made.status != 0) throw std::runtime_error("python3 zipfile: " + made.errors);
}

std::string zip_of(const std::vector<std::pair<std::string, std::string>>& members) {
  TempDir dir;
  write_zip(dir.file("made.zip"), members);
  return read_file(dir.file("made.zip"));
}

/// For RunOptions::in_child: standard input becomes a pipe that a process of its own fills
/// with `bytes`.
std::function<void()> stdin_pipe(std::string bytes) {
  return [bytes] {
    int ends[2];
    if (::pipe(ends) != 0) _exit(124);
    if (::fork() == 0) {
      ::close(ends[0]);
      for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(1);
        done += static_cast<std::size_t>(n);
      }
      _exit(0);
    }
    ::close(ends[1]);
    if (::dup2(ends[0], 0) != 0) _exit(124);
    ::close(ends[0]);
  };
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

// The archive of day 003 ties with the list of that day, which is read; once the archive's
// list is of a later day, the archive is chosen and its list read from it.
TEST_F(ListSeriesTest, AnArchiveOfTheSeriesIsDatedByItsListAndLosesATieToTheList) {
  if (under_runner()) GTEST_SKIP() << "archives are not read by the Windows build";
  const std::string day3 = list_naming("Day_3_In_The_Zip", 3, "Sunday, January 3, 2027");
  add("NODELIST.Z03", zip_of({{"NODELIST.003", day3}}), k2027Jan3 + 5 * kDay);
  RunResult tie = run("--nodelist=fido/NODELIST");
  ASSERT_EQ(tie.status, 0) << tie.errors;
  EXPECT_EQ(name_of_42(tie), "Day 3 of 2027");
  const std::string day4 = list_naming("Day_4_In_The_Zip", 4, "Monday, January 4, 2027");
  add("NODELIST.Z04", zip_of({{"NODELIST.004", day4}}), k2027Jan3 - 30 * kDay);
  RunResult newer = run("--nodelist=fido/NODELIST");
  ASSERT_EQ(newer.status, 0) << newer.errors;
  EXPECT_EQ(newer.errors, "");
  EXPECT_EQ(name_of_42(newer), "Day 4 In The Zip");
  const json document = json::parse(newer.output);
  EXPECT_EQ(document["lists"][0]["file"], "fido/NODELIST.Z04");
  EXPECT_EQ(document["lists"][0]["day_number"], 4);
  EXPECT_EQ(document["lists"][0]["check_value_matched"], true);
}

// The Windows build reads no archive: a nodelist or pointlist that is one, given by its name
// or chosen as the newest of a series (an archive it cannot look into dated by its time), is
// refused in words that name the missing support, and nothing is written.
TEST_F(ListSeriesTest, TheWindowsBuildRefusesAnArchiveNamingTheMissingSupport) {
  if (!under_runner()) GTEST_SKIP() << "the Windows build under a runner; others read archives";
  add("NODELIST.Z04",
      zip_of({{"NODELIST.004", list_naming("Day_4_In_The_Zip", 4, "Monday, January 4, 2027")}}),
      k2027Jan3 + 5 * kDay);
  add("PTS.Z02",
      zip_of({{"PTS.002", checked_list(crlf_lines({"Boss,1:105/42", ",1,P,Kew,K,-,300,"}), 2, 0,
                                       "Saturday, January 2, 2027")}}),
      k2027Jan3);
  const std::string refused =
      "is a ZIP archive, and this build of quorvane reads no archives (it is built without "
      "libarchive); unpack the list first (error 5 at 451)\n";
  const struct {
    std::string option;
    std::string file;  // the one the diagnostic names
  } cases[] = {
      {"--nodelist=fido/NODELIST.Z04", "fido/NODELIST.Z04"},
      {"--nodelist=fido/NODELIST", "fido/NODELIST.Z04"},
      {"--pointlist=fido/PTS.Z02", "fido/PTS.Z02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    RunResult r = run(c.option);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.errors, "quorvane: " + c.file + ": " + refused);
    EXPECT_EQ(r.output, "");
  }
  // The plain lists of the series are read as ever.
  RunResult plain = run("--nodelist=fido/NODELIST.003");
  ASSERT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(name_of_42(plain), "Day 3 of 2027");
}

class ListArchiveTest : public ListSeriesTest {
 protected:
  void SetUp() override {
    if (under_runner()) GTEST_SKIP() << "archives are not read by the Windows build";
  }
  const std::string day3_ = list_naming("Day_3_In_The_Zip", 3, "Sunday, January 3, 2027");
  const std::string day358_ = list_naming("Day_358_In_The_Zip", 358, "Thursday, December 24, 2026");
};

TEST_F(ListArchiveTest, TheListOfTheArchiveIsReadAndChecked) {
  const struct {
    std::string what;
    std::vector<std::pair<std::string, std::string>> members;
    std::string name;
    std::string errors;
  } cases[] = {
      {"one member", {{"NODELIST.003", day3_}}, "Day 3 In The Zip", ""},
      {"two lists of two days, the newer second",
       {{"nodelist.358", day358_}, {"NODELIST.003", day3_}},
       "Day 3 In The Zip",
       ""},
      {"two lists of two days, the newer first",
       {{"NODELIST.003", day3_}, {"NODELIST.358", day358_}},
       "Day 3 In The Zip",
       ""},
      {"the list beside other files",
       {{"README.TXT", "hello"}, {"NODELIST.003", day3_}},
       "Day 3 In The Zip",
       ""},
      {"the only member, named otherwise", {{"nodes/list.txt", day3_}}, "Day 3 In The Zip", ""},
      {"a wrong check value",
       {{"NODELIST.003", list_naming("Day_3_In_The_Zip", 3, "Sunday, January 3, 2027", 1)}},
       "Day 3 In The Zip",
       "quorvane: fido/NODELIST.Z03: the check value does not match the list (used all the "
       "same)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_zip(dir_.file("fido/NODELIST.Z03"), c.members);
    RunResult r = run("--nodelist=fido/NODELIST.Z03");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(name_of_42(r), c.name);
  }
}

TEST_F(ListArchiveTest, AnArchiveBeyondItsLimitsOrDamagedIsRefused) {
  const std::string zip = zip_of({{"NODELIST.003", day3_}});
  std::string corrupt = zip;
  for (std::size_t at = 40; at < 120; ++at) corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5a);
  const struct {
    std::string what;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"no list", zip_of({{"README.TXT", "a"}, {"FILE_ID.DIZ", "b"}}),
       "the ZIP archive holds 2 files and no list named NODELIST.nnn"},
      {"a ZIP inside", zip_of({{"NODELIST.Z02", zip}}),
       "the member NODELIST.Z02 of the ZIP archive is itself an archive (ZIP), which is not "
       "unpacked further"},
      {"a member of more than 64 MB", zip_of({{"NODELIST.003", std::string((64 << 20) + 1, '\0')}}),
       "the member NODELIST.003 of the ZIP archive unpacks to more than 64 MB"},
      {"ARC's first bytes", std::string("\x1a\x08NODELIST.003\0\0\0\0", 18),
       "is an ARC archive, which is not read; unpack the list first"},
      {"ARJ's first bytes", std::string("\x60\xea\x29\x00", 4),
       "is an ARJ archive, which is not read; unpack the list first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir_.file("fido/NODELIST.Z03"), c.bytes);
    RunResult r = run("--nodelist=fido/NODELIST.Z03");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.errors, "quorvane: fido/NODELIST.Z03: " + c.says + " (error 5 at 451)\n");
    EXPECT_EQ(r.output, "");
  }
  // Cut short or with bytes changed: damaged, in the library's words after ours.
  for (const std::string& bytes : {zip.substr(0, zip.size() / 2), corrupt}) {
    write_file(dir_.file("fido/NODELIST.Z03"), bytes);
    RunResult r = run("--nodelist=fido/NODELIST.Z03");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(
        r.errors.rfind("quorvane: fido/NODELIST.Z03: the ZIP archive is damaged or cut short", 0),
        0u)
        << r.errors;
    EXPECT_NE(r.errors.find("(error 5 at 451)\n"), std::string::npos) << r.errors;
  }
}

// A ZIP whose headers understate its member's size: 256 MB of zeros deflated to 256 KB, a
// local or central header (or both) claiming 1,000 bytes. The member is read no further than
// the 64 MB limit and refused in its words; the run's peak memory (measured by a Python
// parent that waits for it) stays within the limit and 32 MB.
TEST_F(ListArchiveTest, AMemberThatUnpacksPastWhatItsHeadersClaimIsRefusedAtTheLimit) {
  RunResult made = run_in(
      dir_.path(), {.args = {"-c",
                             "import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                             "    with z.open('NODELIST.003', 'w') as member:\n"
                             "        for _ in range(256): member.write(bytes(1 << 20))\n",
                             "huge.zip"},
                    .program = "/usr/bin/python3"});
  ASSERT_EQ(made.status, 0) << made.errors;
  const std::string zip = read_file(dir_.file("huge.zip"));
  ASSERT_LT(zip.size(), 1u << 20);
  const std::size_t central = zip.rfind("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  // The uncompressed size: at 22 in the local header, at 24 in the central one.
  const auto claim_small = [](std::string& bytes, std::size_t at) {
    const char small[4] = {static_cast<char>(1000 & 0xff), static_cast<char>(1000 >> 8), 0, 0};
    bytes.replace(at, 4, small, 4);
  };
  const struct {
    std::string what;
    bool local;
    bool central;
  } cases[] = {{"the local header", true, false},
               {"the central header", false, true},
               {"both headers", true, true}};
  const std::string measured =
      "import resource, subprocess, sys\n"
      "done = subprocess.run(sys.argv[1:])\n"
      "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
      "sys.exit(done.returncode)\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = zip;
    if (c.local) claim_small(bytes, 22);
    if (c.central) claim_small(bytes, central + 24);
    write_file(dir_.file("fido/NODELIST.Z03"), bytes);
    RunResult r = run_in(dir_.path(), {.args = {"-c", measured, test_binary(), "--format=json",
                                                "AREA1.DAT", "--nodelist=fido/NODELIST.Z03"},
                                       .program = "/usr/bin/python3"});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.errors,
              "quorvane: fido/NODELIST.Z03: the member NODELIST.003 of the ZIP archive unpacks "
              "to more than 64 MB (error 5 at 451)\n");
    // The limit's 64 MB held once and the run's own, not the member's 256 MB, nor the limit's
    // twice while a growing copy is made (the sanitizers' shadow aside).
    if (!kSanitized) {
      EXPECT_LT(std::stol(r.output), (64L + 32L) << 10) << "peak RSS in KB";
    }
  }
}

TEST_F(ListArchiveTest, MoreThanAThousandMembersAreRefused) {
  std::vector<std::pair<std::string, std::string>> members;
  for (int i = 0; i < 1001; ++i) members.push_back({"F" + std::to_string(i), "x"});
  write_zip(dir_.file("fido/NODELIST.Z03"), members);
  RunResult r = run("--nodelist=fido/NODELIST.Z03");
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.errors,
            "quorvane: fido/NODELIST.Z03: the ZIP archive holds more than 1,000 members (error 5 "
            "at 451)\n");
  members.pop_back();
  members.back() = {"NODELIST.003", day3_};
  write_zip(dir_.file("fido/NODELIST.Z03"), members);
  RunResult thousand = run("--nodelist=fido/NODELIST.Z03");
  ASSERT_EQ(thousand.status, 0) << thousand.errors;
  EXPECT_EQ(name_of_42(thousand), "Day 3 In The Zip");
}

TEST_F(ListArchiveTest, AZipThroughAPipeIsReadOnceAsItComes) {
  RunResult r =
      run_in(dir_.path(), {.args = {"--format=json", "AREA1.DAT", "--nodelist=/dev/stdin"},
                           .in_child = stdin_pipe(zip_of({{"NODELIST.003", day3_}}))});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(name_of_42(r), "Day 3 In The Zip");
  EXPECT_EQ(json::parse(r.output)["lists"][0]["check_value_matched"], true);
}

}  // namespace
}  // namespace quorvane::testing
