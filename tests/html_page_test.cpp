// End-to-end tests of the html page on the real binary: the page of the sample area and of
// several areas with node lists read by a strict HTML5 parser (tests/html/check_page.py) and
// held against the JSON of the same run; outside text that holds markup stands as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/node_lists.h"

namespace quorvane::testing {
namespace {

const std::string kChecker = std::string(QUORVANE_SOURCE_DIR) + "/tests/html/check_page.py";
// Debian's own interpreter, for which Debian's python3-html5lib is installed (scripts/deps),
// whatever other python3 stands first on PATH.
const std::string kPython = "/usr/bin/python3";

// Markup in every place a stranger's or the user's text reaches the page (a file's name
// cannot hold the "/" of a closing tag).
const std::string kHostile = "<script>alert(1)</script>\"'&</td>";
const std::string kHostileName = "<script>\"'&<td>";

class HtmlPageTest : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args) {
    return run_in(dir_.path(), {.args = std::move(args)});
  }
  // The page and the JSON of `args`, the page read back against the JSON: what the checker
  // says. `status` is the runs' status (3 where -k leaves an area out).
  std::string checked(const std::vector<std::string>& args, int status = 0,
                      const std::string& title = {}) {
    for (std::string format : {"html", "json"}) {
      std::vector<std::string> words = {"-f", format, "-o", "list." + format};
      if (format == "html" && !title.empty()) words.push_back("--title=" + title);
      words.insert(words.end(), args.begin(), args.end());
      RunResult r = run(words);
      EXPECT_EQ(r.status, status) << format << ": " << r.errors;
      EXPECT_EQ(r.output, "") << format;
    }
    std::vector<std::string> check_args = {kChecker, dir_.file("list.html"),
                                           dir_.file("list.json")};
    if (!title.empty()) check_args.push_back(title);
    RunResult check = run_in(dir_.path(), {.args = check_args, .program = kPython});
    EXPECT_EQ(check.status, 0) << check.errors;
    return check.output;
  }
  std::string page() const { return read_file(dir_.file("list.html")); }
  TempDir dir_;
};

TEST_F(HtmlPageTest, TheSampleAreasPageHoldsWhatItsJsonHolds) {
  sample_area().write(dir_.path(), "AREA1");
  EXPECT_EQ(checked({"AREA1.DAT"}), "ok 10\n");
  const std::string html = page();
  EXPECT_NE(html.find("<title>Systems posting to 1 area</title>"), std::string::npos);
  EXPECT_NE(html.find("<time datetime=\"2027-01-03T17:00:00Z\">3 January 2027, 17:00 UTC</time>"),
            std::string::npos);
  // Most posts first: VirtualNET 1500's 18 of 42 posts lead, 42.9% with a bar that long.
  EXPECT_NE(html.find("<tbody><tr><td>1<td>VirtualNET<td>1500<td>network<td>18<td>42.9%<td><i "
                      "style=width:42.9%></i><tr>"),
            std::string::npos);
  // -o picks the format by the name's ending, in any case.
  for (std::string name : {"page.html", "PAGE.HTM"}) {
    RunResult r = run({"-o", name, "AREA1.DAT"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(read_file(dir_.file(name)), html) << name;
  }
}

// Three areas with node lists (and one that cannot be read, kept going past), markup in an
// area's name, in a key and in a nodelist's system name: each stands as text in its cell.
TEST_F(HtmlPageTest, AreasWithNodeListsAndMarkupFromOutsideStandAsText) {
  if (under_runner()) GTEST_SKIP() << "file names with < > \" are POSIX's";
  sample_area().write(dir_.path(), "AREA1");
  AreaBuilder second;
  for (int i = 0; i < 4; ++i) second.network_post(1500);
  second.gateway_post("Al @1:105/42 Fido\r").gateway_post("Bo @ 1:105/42 Fido\r");
  second.gateway_post("Cy @2:250/1200.15 Fido\r").gateway_post("Di @1:105/43 Fido\r");
  second.gateway_post("Ed @" + kHostile + " Fido\r")
      .gateway_post("Fa @1:2/3" + kHostile + " Fido\r");
  second.write(dir_.path(), "AREA2");
  AreaBuilder third;
  for (int i = 0; i < 7; ++i) third.network_post(-2071);
  third.gateway_post("Gi @1:105/43 Fido\r");
  third.write(dir_.path(), kHostileName + "AREA3");
  write_file(dir_.file("NODELIST.359"),
             checked_list(crlf_lines({
                 "Zone,1,North_America,Anytown,Zone_Keeper,1-555-0100,9600,CM",
                 "Host,105,Net_105,Portland_OR,Host_Keeper,1-503-555-0105,9600,CM",
                 ",42,The_Answer,Beaverton_OR,Arthur_Dent,1-503-555-0142,33600,CM",
                 ",43,<b>Bold</b>_&_\"Quoted\"_'x'_</td>,Salem_OR,<i>Keeper,-Unpublished-,9600,",
             })));
  write_file(dir_.file("POINTS"), checked_list(crlf_lines({
                                      "Boss,2:250/1200",
                                      ",15,Point_Fifteen,Kew,Point_Keeper,-Unpublished-,9600,",
                                  })));
  write_file(dir_.file("BBSLIST.NET"), crlf_lines({"~1766620800", "@1500 *555-0100 #9600 <",
                                                   "      [1] \"<Fifteen> \x8e\""}));
  const std::vector<std::string> args = {"-k",
                                         "--nodelist=NODELIST.359",
                                         "--pointlist=POINTS",
                                         "--bbslist=VirtualNET=BBSLIST.NET",
                                         "AREA1.DAT",
                                         "AREA2.DAT",
                                         kHostileName + "AREA3.DAT",
                                         "MISSING.DAT"};
  EXPECT_EQ(checked(args, 3, kHostile + " & more"), "ok 19\n");
  const std::string html = page();
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;Quoted&quot; &#39;x&#39; &lt;/td&gt;"),
            std::string::npos);
  EXPECT_NE(html.find("&lt;Fifteen&gt; \xc3\x84"), std::string::npos);  // 0x8e as its glyph
}

}  // namespace
}  // namespace quorvane::testing
