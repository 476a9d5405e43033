// End-to-end tests of the list: areas made by the fixture builder, the report file compared
// byte for byte, and the files each failure leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

// Joins the expected rows with CR LF, the line end of the report file. The console copy of the
// report ends its lines with "\n" alone, so this helper does not fit it.
std::string file_lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Google Test builds a new fixture object per test, so each test starts in an empty directory of
// its own. Within one test several runs share that directory, and a later run meets the files an
// earlier one left.
class ListTest : public ::testing::Test {
 protected:
  // Writes the area's files as AREA1 and gives the program a bare file name, so the report and the
  // work file land in the temporary directory too.
  RunResult run(const AreaBuilder& area) {
    area.write(dir_.path(), "AREA1");
    return run_in(dir_.path(), {.args = {"AREA1.DAT"}});
  }
  std::string report() const { return read_file(dir_.file("quorvane.txt")); }
  // The run failed with `line` as its last console line and `diagnostic` on standard error,
  // leaving the banner alone in the report and the unsorted work file empty, as it was made
  // before the banner.
  void expect_scan_failure(const RunResult& r, int code, const std::string& line,
                           const std::string& diagnostic) {
    EXPECT_EQ(r.status, code);
    EXPECT_EQ(r.output, banner_console() + line + "\n");
    EXPECT_EQ(r.errors, diagnostic + "\n");
    EXPECT_EQ(report(), banner_file());
    // The work file is still there after a failure. A successful run leaves the same list without
    // quorvane.tmp.
    EXPECT_EQ(dir_.entries(),
              (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.tmp", "quorvane.txt"}));
    EXPECT_EQ(read_file(dir_.file("quorvane.tmp")), "");
  }
  TempDir dir_;
};

// The sign and size of the 16-bit code choose the network: 7 and 1500 are VirtualNET nodes as they
// stand, 12000 is WWIVnet node 12000 - 10000 = 2000, and -2071 is WWIVlink node 2071. Posts go in
// out of report order, so the sorting shows.
TEST_F(ListTest, ReportLinesAreSortedAfterTheBannerOnTheConsoleAndInTheFile) {
  AreaBuilder area;
  for (int i = 0; i < 12000; ++i) area.network_post(7);
  for (int i = 0; i < 128; ++i) area.network_post(12000);
  for (int i = 0; i < 9; ++i) area.network_post(-2071);
  for (int i = 0; i < 17; ++i) area.network_post(1500);
  for (int i = 0; i < 12; ++i) area.gateway_post("Al @2:250/1200.15 Fido\rtext");
  for (int i = 0; i < 3; ++i) area.gateway_post("Bea @1:105/42 Fido\r");
  RunResult r = run(area);
  // Node numbers are padded with blanks on the left, which puts node 7 before node 1500 when the
  // lines sort as text. The count has four columns; 12000 does not fit, so it is printed in full
  // behind a percent sign.
  const std::string lines[] = {
      "Fido       Node 1:105/42        3 Posts",    "Fido       Node 2:250/1200.15   12 Posts",
      "VirtualNET Node     7        %12000  Posts", "VirtualNET Node  1500          17 Posts",
      "WWIVlink   Node  2071           9 Posts",    "WWIVnet    Node  2000         128 Posts",
  };
  std::string console = banner_console(), file = banner_file();
  for (const auto& l : lines) {
    console += l + "\n";
    file += l + "\r\n";
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, console);
  EXPECT_EQ(report(), file);
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt"}));
}

// Takes the edges of the code ranges: 9999 is the last VirtualNET node, 10000 becomes WWIVnet node
// 0, 32767 becomes 22767, and -32768 becomes WWIVlink node 32768, a value that a signed 16-bit
// integer cannot hold.
TEST_F(ListTest, KeyClassesAndPostCounts) {
  AreaBuilder area;
  for (int code : {0, 9999, 10000, 32767, -1, -32768})
    area.network_post(static_cast<std::int16_t>(code));
  // An address without a colon is no Fido address: "105/42" is listed as VirtualNET node 105, and
  // the empty text as node 0. The empty text's key differs from that of network code 0, so the
  // report has two lines for node 0 that read alike and are not added together.
  area.gateway_post("x@105/42 Fido\r").gateway_post("").gateway_post("@1:1/1.123456789 Fido");
  // The same node number on two networks gives two systems, and the two counts lie on either side
  // of the four-column limit: 9999 fits, 10000 gets the percent sign.
  for (int i = 0; i < 9999; ++i) area.network_post(42);
  for (int i = 0; i < 10000; ++i) area.network_post(-42);
  RunResult r = run(area);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(report(), banner_file() + file_lines({
                                          "Fido       Node 1:1/1.123456789    1 Posts",
                                          "VirtualNET Node     0           1 Posts",
                                          "VirtualNET Node     0           1 Posts",
                                          "VirtualNET Node    42        9999 Posts",
                                          "VirtualNET Node   105           1 Posts",
                                          "VirtualNET Node  9999           1 Posts",
                                          "WWIVlink   Node     1           1 Posts",
                                          "WWIVlink   Node    42        %10000  Posts",
                                          "WWIVlink   Node 32768           1 Posts",
                                          "WWIVnet    Node     0           1 Posts",
                                          "WWIVnet    Node 22767           1 Posts",
                                      }));
}

// An address is never cut: one longer than its 12 columns is shown whole and its line grows,
// so that systems whose addresses share their first 12 characters get a line each.
TEST_F(ListTest, LongAddressesAreShownWhole) {
  // "2:250/1200.1" is exactly 12 characters and fills the column, while ".15" and ".16" make 13
  // and push the count one column to the right. Cut at 12, all the addresses here would fall
  // together into one system of five posts.
  AreaBuilder area;
  for (int i = 0; i < 2; ++i) area.gateway_post("Al @2:250/1200.1 Fido\r");
  area.gateway_post("Al @2:250/1200.15 Fido\r")
      .gateway_post("Al @2:250/1200.16 Fido\r")
      .gateway_post("Al @2:250/1200.1234567890123456789 Fido\r");
  RunResult r = run(area);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(report(),
            banner_file() + file_lines({
                                "Fido       Node 2:250/1200.1    2 Posts",
                                "Fido       Node 2:250/1200.1234567890123456789    1 Posts",
                                "Fido       Node 2:250/1200.15    1 Posts",
                                "Fido       Node 2:250/1200.16    1 Posts",
                            }));
}

TEST_F(ListTest, GatewayTextsGiveTheirAddresses) {
  AreaBuilder area;
  // The address starts after the "@", or at the start of the text when there is none, and ends
  // before " Fido" in upper or lower case or at the CR. The blank after "@ " stays in the key, so
  // " 1:234/567" is a system apart from "1:234/567", which the first and fourth posts share.
  area.gateway_post("From abc @1:234/567 Fido\rHello")
      .gateway_post("abc @ 1:234/567 FIDONET\r")
      .gateway_post("abc@2:345/6.7\r")
      .gateway_post("1:234/567 fido")
      .gateway_post("abc\rx@1:1/1 Fido")
      .gateway_post_at(0, 10)
      .gateway_post_at(100000, 10);
  RunResult r = run(area);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(report(), banner_file() + file_lines({
                                          "Fido       Node  1:234/567      1 Posts",
                                          "Fido       Node 1:234/567       2 Posts",
                                          "Fido       Node 2:345/6.7       1 Posts",
                                          "VirtualNET Node     0           1 Posts",
                                          "VirtualNET Node     0           2 Posts",
                                      }));
}

// A full record is 181 bytes, so a last piece counts once it is longer than half of one: 91 bytes
// are read as a post, 90 are passed over without a failure.
TEST_F(ListTest, AFinalPieceOf91BytesIsARecordAndOf90IsNotRead) {
  const std::string post = header_record("Sysop", 1);
  const std::pair<std::string, std::string> cases[] = {
      {post + header_record("Sysop", 2), "VirtualNET Node     2           1 Posts"},
      {post + header_record("Sysop", 2).substr(0, 90), ""},
      {post + header_record("Sysop", 2).substr(0, 91), "VirtualNET Node     2           1 Posts"},
  };
  for (const auto& [header, second_line] : cases) {
    SCOPED_TRACE(header.size());
    // The loop reuses one directory, so comparing the whole report also shows that each run starts
    // the report anew instead of adding to it.
    RunResult r = run(AreaBuilder().raw_record(header));
    EXPECT_EQ(r.status, 0);
    std::string lines = file_lines({"VirtualNET Node     1           1 Posts"});
    if (!second_line.empty()) lines += second_line + "\r\n";
    EXPECT_EQ(report(), banner_file() + lines);
  }
}

TEST_F(ListTest, AShortFinalGatewayRecordIsFailureFive) {
  AreaBuilder area;
  // The same 91 bytes that are enough for a network post are too few here: they still mark the
  // post as a gateway post, but do not reach all it needs. The good post before it does not get
  // into the report, which holds the banner alone.
  area.network_post(1).raw_record(header_record("FIDO GATEWAY", 0, 1, 1).substr(0, 91));
  expect_scan_failure(run(area), 5, "Error  5  at Address  251 ",
                      "quorvane: AREA1.DAT: the last header record is too short for a gateway "
                      "post (error 5 at 251)");
}

TEST_F(ListTest, ValuesThatDoNotFitAreFailureSix) {
  // The length must fit a signed 16-bit integer, and 40000 does not. The position has 32 bits; one
  // past the end of the text file is accepted as an empty text elsewhere in these tests, but the
  // lowest 32-bit value is refused, at a location of its own.
  expect_scan_failure(run(AreaBuilder().gateway_post_at(1, 40000)), 6, "Error  6  at Address  213 ",
                      "quorvane: AREA1.DAT: a gateway post's text length is outside "
                      "-32768..32767 (error 6 at 213)");
  expect_scan_failure(run(AreaBuilder().gateway_post_at(INT32_MIN, 1)), 6,
                      "Error  6  at Address  211 ",
                      "quorvane: AREA1.DAT: a gateway post's text position is -2147483648 "
                      "(error 6 at 211)");
}

TEST_F(ListTest, AHeaderFileOfMoreThan32767RecordsIsFailureSixBeforeTheFirstRecord) {
  // The empty area gives both files their names; truncate then lengthens the header file with zero
  // bytes, which read as network posts of code 0. With 181 bytes a record, 32,767 records take
  // 5,930,827 bytes; 91 more make a 32,768th record, 90 more do not.
  AreaBuilder().write(dir_.path(), "AREA1");
  ASSERT_EQ(::truncate(dir_.file("AREA1.DAT").c_str(), 5930918), 0);
  expect_scan_failure(run_in(dir_.path(), {.args = {"AREA1.DAT"}}), 6, "Error  6  at Address  201 ",
                      "quorvane: AREA1.DAT: more than 32,767 posts (error 6 at 201)");

  ASSERT_EQ(::truncate(dir_.file("AREA1.DAT").c_str(), 5930917), 0);  // 32,767 records of code 0
  RunResult r = run_in(dir_.path(), {.args = {"AREA1.DAT"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(report(), banner_file() + file_lines({"VirtualNET Node     0        %32767  Posts"}));
}

// The diagnostic says how far the scan got: the systems met and the posts counted.
TEST_F(ListTest, TheFiveThousandAndFirstSystemIsFailureNine) {
  AreaBuilder area;
  // Code 7 comes three times in all but is one system. After these two posts, codes 0 to 4999
  // bring the scan to 5,000 systems in 5,002 posts, and code 5000 is the system too many.
  area.network_post(7).network_post(7);
  for (int code = 0; code <= 5000; ++code) area.network_post(static_cast<std::int16_t>(code));
  expect_scan_failure(run(area), 9, "Error  9  at Address  230 ",
                      "quorvane: AREA1.DAT: the area holds more systems than the report can list "
                      "(5,000); 5000 read from its first 5002 posts (error 9 at 230)");
}

TEST_F(ListTest, LongKeysFillTheTextStoreFirstWithFailureFourteen) {
  AreaBuilder area;
  // 4,000 systems stay below the limit of 5,000, so it is the bytes of the keys and not the number
  // of systems that end the scan.
  for (int i = 0; i < 4000; ++i) area.gateway_post("@1:" + std::to_string(100000 + i) + "/1 Fido");
  // Each key of 10 bytes takes 18 of the 65,536 bytes: the 3,630th finds no room.
  expect_scan_failure(run(area), 14, "Error  14  at Address  232 ",
                      "quorvane: AREA1.DAT: the area holds more systems than the report can list "
                      "(their keys fill its 65,536 bytes); 3629 read from its first 3629 posts "
                      "(error 14 at 232)");
}

// A text that runs past the end of the text file holds only the bytes up to that end, and
// the store keeps only those once it is read; before the read it takes room for all the
// bytes asked.
TEST_F(ListTest, ATextCutAtTheTextFilesEndTakesOnlyItsBytesOfTheStore) {
  AreaBuilder area;
  // The post asks for 32,767 bytes of a text file that holds 7. It comes first, so that any room
  // it kept would be missing for the 3,000 keys after it.
  area.text_bytes("@1:2/3 ").gateway_post_at(1, 32767);
  for (int code = 1; code <= 3000; ++code) area.network_post(static_cast<std::int16_t>(code));
  RunResult r = run(area);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.errors, "");
  EXPECT_NE(report().find("\r\nFido       Node 1:2/3           1 Posts\r\n"), std::string::npos);
  EXPECT_NE(report().find("VirtualNET Node  3000           1 Posts"), std::string::npos);

  // The room asked for is checked all the same: 3,500 short keys leave no room for 32,767.
  AreaBuilder full;
  // The order is turned round here: the keys are stored first and the long text is asked for last.
  // The failure comes at 214, not at 232 as when the keys themselves fill the store.
  for (int code = 1; code <= 3500; ++code) full.network_post(static_cast<std::int16_t>(code));
  full.text_bytes("@1:2/3 ").gateway_post_at(1, 32767);
  expect_scan_failure(run(full), 14, "Error  14  at Address  214 ",
                      "quorvane: AREA1.DAT: the area holds more systems than the report can list "
                      "(their keys fill its 65,536 bytes); 3500 read from its first 3500 posts "
                      "(error 14 at 214)");
}

TEST_F(ListTest, TheSampleAreaListsEveryKindOfLine) {
  // The sample is copied so that the run writes its report in the temporary directory and not in
  // the source tree. The checks look for the start of a line without its count, so the sample's
  // numbers of posts are not fixed here.
  for (const char* name : {"AREA1.DAT", "AREA1.bin"}) {
    write_file(dir_.file(name), read_file(std::string(QUORVANE_SOURCE_DIR) + "/examples/" + name));
  }
  RunResult r = run_in(dir_.path(), {.args = {"AREA1.DAT"}});
  EXPECT_EQ(r.status, 0);
  for (const char* kind :
       {"Fido       Node 1:105/42", "VirtualNET Node  1500", "WWIVnet    Node  2000",
        "WWIVlink   Node  2071", "VirtualNET Node     0"}) {
    EXPECT_NE(report().find(kind), std::string::npos) << kind;
  }
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt"}));
}

}  // namespace
}  // namespace quorvane::testing
