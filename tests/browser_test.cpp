// End-to-end tests of the html page in a real browser: Debian's chromium, headless, opens the
// page of the sample area with node lists from a file: URL with JavaScript off, and what it
// shows is held against the page and the JSON of the same run; screenshots at 1280 and 360
// pixels wide go into the build folder (browser/), decoded to see that they show something;
// a small page with a script of its own measures the page at 360 pixels wide. Without
// chromium at /usr/bin/chromium the tests skip (scripts/deps installs it for the full check).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

const std::string kSource = QUORVANE_SOURCE_DIR;
const std::string kChromium = "/usr/bin/chromium";
// Debian's own interpreter, for which Debian's python3-html5lib is installed (scripts/deps).
const std::string kPython = "/usr/bin/python3";
const std::string kHelper = kSource + "/tests/html/browser_page.py";
const std::string kChecker = kSource + "/tests/html/check_page.py";
const std::string kShots = std::string(QUORVANE_BUILD_DIR) + "/browser";

// A profile in which no page runs a script: the content setting a user sets in the browser.
constexpr const char* kNoScripts =
    R"({"profile":{"default_content_setting_values":{"javascript":2}}})";

// Measures the page (page.html beside it) in a frame 360 pixels wide: the document's width,
// and the cells whose one word the layout broke over lines; the result stands in the DOM.
constexpr const char* kHarness = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>360 pixels</title></head>
<body style="margin:0"><iframe id="page" src="page.html" style="width:360px;height:800px;border:0">
</iframe><p id="result">not measured</p><script>
window.addEventListener('load', () => {
  const result = document.getElementById('result');
  try {
    const doc = document.getElementById('page').contentDocument;
    const broken = [];
    for (const cell of doc.querySelectorAll('th, td')) {
      if (cell.textContent === '' || /\s/.test(cell.textContent)) continue;
      const range = doc.createRange();
      range.selectNodeContents(cell);
      const tops = new Set([...range.getClientRects()].map(r => Math.round(r.top)));
      if (tops.size > 1) broken.push(cell.textContent);
    }
    result.textContent = 'rows ' + doc.querySelectorAll('tr').length + ' width ' +
        doc.documentElement.scrollWidth + ' broken ' + broken.length + ':' + broken.join('|');
  } catch (error) { result.textContent = 'failed: ' + error; }
});
</script></body></html>
)";

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (under_runner()) GTEST_SKIP() << "the browser opens the Linux build's page";
    if (::access(kChromium.c_str(), X_OK) != 0) {
      GTEST_SKIP() << "no " << kChromium << " (Debian's chromium; scripts/deps installs it)";
    }
    for (const char* name :
         {"AREA1.DAT", "AREA1.bin", "NODELIST.359", "POINTS24.359", "BBSLIST.NET"}) {
      write_file(dir_.file(name), read_file(kSource + "/examples/" + name));
    }
    for (const char* list : {"page.html", "list.json"}) {
      RunResult r = run_in(dir_.path(),
                           {.args = {"--nodelist=NODELIST.359", "--pointlist=POINTS24.359",
                                     "--bbslist=VirtualNET=BBSLIST.NET", "-o", list, "AREA1.DAT"}});
      ASSERT_EQ(r.status, 0) << list << ": " << r.errors;
    }
    std::filesystem::create_directories(dir_.file("quiet/Default"));
    write_file(dir_.file("quiet/Default/Preferences"), kNoScripts);
  }

  // Chromium, headless, on the file `name` of the test's folder with the profile `profile`
  // (a folder there) and `flags`, ended after a minute at most; its standard output.
  RunResult browse(const std::string& profile, const std::string& name,
                   std::vector<std::string> flags) {
    std::vector<std::string> args = {"60",
                                     kChromium,
                                     "--headless",
                                     "--user-data-dir=" + dir_.file(profile),
                                     "--no-first-run",
                                     "--hide-scrollbars"};
    if (::geteuid() == 0) args.push_back("--no-sandbox");  // root has no sandbox of its own
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back("file://" + dir_.file(name));
    RunResult r = run_in(dir_.path(), {.args = args, .program = "/usr/bin/timeout"});
    EXPECT_EQ(r.status, 0) << name << ": " << r.errors;
    return r;
  }

  std::string helper(std::vector<std::string> args) {
    args.insert(args.begin(), kHelper);
    RunResult r = run_in(dir_.path(), {.args = args, .program = kPython});
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.output;
  }

  TempDir dir_;
};

TEST_F(BrowserTest, WithScriptsOffTheBrowserShowsEveryRowOfTheJson) {
  // The profile does keep scripts off: a page's script that would change its text does not.
  write_file(dir_.file("script.html"),
             "<!DOCTYPE html><html><body><p id=\"x\">off</p><script>"
             "document.getElementById('x').textContent = 'on'</script></body></html>\n");
  EXPECT_NE(browse("quiet", "script.html", {"--dump-dom"}).output.find("<p id=\"x\">off</p>"),
            std::string::npos);

  write_file(dir_.file("dom.html"), browse("quiet", "page.html", {"--dump-dom"}).output);
  // Every table shown as written: the index, the area's ten systems and five totals, and
  // the ten systems across areas, header rows included.
  EXPECT_EQ(helper({"rows", "page.html", "dom.html"}), "ok 3 30\n");
  // What the browser made of the page, read by the strict parser, holds what the JSON holds.
  RunResult check = run_in(
      dir_.path(),
      {.args = {kChecker, dir_.file("dom.html"), dir_.file("list.json")}, .program = kPython});
  EXPECT_EQ(check.status, 0) << check.errors;
  EXPECT_EQ(check.output, "ok 10\n");
}

TEST_F(BrowserTest, ScreenshotsAtTwoWidthsShowThePage) {
  std::filesystem::create_directories(kShots);
  for (int width : {1280, 360}) {
    const std::string shot = kShots + "/page-" + std::to_string(width) + ".png";
    std::filesystem::remove(shot);
    browse("quiet", "page.html",
           {"--window-size=" + std::to_string(width) + ",800", "--screenshot=" + shot});
    ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
    EXPECT_EQ(helper({"png", shot, std::to_string(width)}),
              "ok " + std::to_string(width) + "x800\n")
        << shot;
  }
}

// At a phone's width the tables scroll inside their boxes: the page is no wider than the
// screen, and no cell's one word is broken over lines to make it fit.
TEST_F(BrowserTest, AtThreeHundredSixtyPixelsNothingRunsOutOfThePage) {
  write_file(dir_.file("harness.html"), kHarness);
  const std::string dom =
      browse("measuring", "harness.html",
             {"--allow-file-access-from-files", "--window-size=400,900", "--dump-dom"})
          .output;
  const std::string head = "<p id=\"result\">";
  const std::size_t at = dom.find(head);
  ASSERT_NE(at, std::string::npos) << dom;
  const std::string result = dom.substr(at + head.size(), dom.find("</p>", at) - at - head.size());
  EXPECT_EQ(result, "rows 30 width 360 broken 0:");
}

}  // namespace
}  // namespace quorvane::testing
