// Failures of the disk and of the system: first those the operating system itself produces,
// met by the real binary; then those injected through the platform layer into a run inside
// this process. After each, the exit status is the failure code, the failure line is the
// last console line, and the directory holds what the run had written before the failure:
// the report file as far as it got, a work file when the failure came while it existed, the
// area's files untouched.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "core/failure.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/failure_line.h"
#include "support/fault_platform.h"
#include "support/lines.h"

namespace quorvane::testing {
namespace {

using testing::failure_line;

using Contents = std::map<std::string, std::string>;

/// The report line of VirtualNET node `node` with one post, and its CR LF.
std::string node_line(int node) {
  std::string number = std::to_string(node);
  return "VirtualNET Node " + std::string(5 - number.size(), ' ') + number +
         "           1 Posts\r\n";
}

/// The lines of `nodes`, one after the other.
std::string node_lines(std::initializer_list<int> nodes) {
  std::string out;
  for (int node : nodes) out += node_line(node);
  return out;
}

using testing::on_console;

/// Three systems met in the order 3, 1, 2: the unsorted work file holds them in that order,
/// the sorted one and the report in the order 1, 2, 3.
AreaBuilder three_systems() {
  return AreaBuilder().network_post(3).network_post(1).network_post(2);
}
const std::string kUnsorted = node_lines({3, 1, 2});
const std::string kSorted = node_lines({1, 2, 3});

/// Twenty systems, met in ascending order.
AreaBuilder twenty_systems() {
  AreaBuilder area;
  for (int node = 1; node <= 20; ++node) area.network_post(static_cast<std::int16_t>(node));
  return area;
}

/// The diagnostic on standard error: "quorvane: NAME: CAUSE (error CODE at LOCATION)" and "\n".
std::string diagnostic(const std::string& name, const std::string& cause, int code, int location) {
  return "quorvane: " + name + ": " + cause + " (error " + std::to_string(code) + " at " +
         std::to_string(location) + ")\n";
}

/// What the directory must hold after the run: what it held before, less the files named in
/// `removed`, with `made` laid over it (the report file, a work file left behind), and nothing
/// else.
Contents expected_after(Contents before, const Contents& made,
                        const std::vector<std::string>& removed = {}) {
  for (const std::string& name : removed) before.erase(name);
  for (const auto& [name, bytes] : made) before[name] = bytes;
  return before;
}

// ---- The operating system's own faults, met by the real binary ----------------------------

struct RealFault {
  std::string fault{};
  AreaBuilder area{};
  std::function<void(const TempDir&)> arrange{};  // after the area is written
  std::function<void()> in_child{};               // limits, session
  std::string fake_sort{};                        // a `sort` script first on PATH, when given
  std::string console{};                          // before the failure line
  std::string line{};
  std::string diagnostic{};  // on standard error
  Contents made{};
  std::vector<std::string> removed{};  // files that stood before the run and are gone after it
  std::string argument = "AREA1.DAT";
  bool unprivileged = false;  // run as the user nobody, for whom file modes count
  bool needs_root = false;    // arranges a file of another user than the one that runs
};

void link_to(const TempDir& dir, const std::string& name, const std::string& target) {
  ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0) << name;
}

std::function<void()> file_size_limit(rlim_t bytes) {
  return [bytes] {
    rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail_setup(124, "cannot limit the file size");
  };
}

RunResult run_real_fault(const TempDir& dir, const RealFault& c) {
  TempDir bin;
  RunOptions options{.args = {c.argument}, .in_child = [&c] {
                       if (c.in_child) c.in_child();
                       if (c.unprivileged) drop_root();
                     }};
  if (!c.fake_sort.empty()) {
    write_script(bin.file("sort"), c.fake_sort);
    options.extra_env = {"PATH=" + bin.path() + ":" + std::getenv("PATH")};
  }
  return run_in(dir.path(), options);
}

/// Runs the case and checks what it left. Throws CannotDropRoot when it cannot become the
/// user nobody.
void expect_real_fault(const RealFault& c) {
  SCOPED_TRACE(c.fault);
  if (c.needs_root && ::geteuid() != 0) {
    [&] { GTEST_SKIP() << c.fault << ": a file of another user takes root to arrange"; }();
    return;
  }
  if (under_runner() && (c.in_child || !c.fake_sort.empty() || c.unprivileged)) {
    // Limits and sessions would bind the runner itself, Wine runs only as the prefix's owner,
    // and the Windows build's sort is the command interpreter's, not a script on PATH.
    [&] { GTEST_SKIP() << c.fault << ": a POSIX fault that cannot be made under the runner"; }();
    return;
  }
  TempDir dir;
  c.area.write(dir.path(), "AREA1");
  if (c.arrange) c.arrange(dir);
  Contents before = dir.contents();
  RunResult r = run_real_fault(dir, c);
  EXPECT_EQ(r.status, std::stoi(c.line.substr(7, 2)));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.output, c.console + c.line);
  EXPECT_EQ(r.errors, c.diagnostic);
  EXPECT_EQ(dir.contents(), expected_after(before, c.made, c.removed));
}

// A full disk or a file size limit (61) gives back the room of the work files the run made:
// the report file keeps what it got, and no work file stays.
TEST(RealFaults, FullDiskAndFileSizeLimit) {
  const std::string banner = banner_file();
  const std::string report = banner + kSorted;
  const std::size_t in_lines = banner.size() + 41 + 10;  // line 1 whole, 10 bytes of line 2
  const std::size_t in_unsorted = banner.size() + 100;
  const RealFault cases[] = {
      {.fault = "file size limit inside the banner",
       .area = three_systems(),
       .in_child = file_size_limit(100),
       .console = banner_console(),
       .line = failure_line(61, 101),
       .diagnostic = diagnostic("quorvane.txt", "the disk is full or the file too large", 61, 101),
       .made = {{"quorvane.txt", banner.substr(0, 100)}}},
      {.fault = "file size limit inside the second report line",
       .area = three_systems(),
       .in_child = file_size_limit(in_lines),
       .console = banner_console() + on_console(node_lines({1, 2})),
       .line = failure_line(61, 340),
       .diagnostic = diagnostic("quorvane.txt", "the disk is full or the file too large", 61, 340),
       .made = {{"quorvane.txt", report.substr(0, in_lines)}}},
      {.fault = "file size limit inside quorvane.tmp",
       .area = twenty_systems(),
       .in_child = file_size_limit(in_unsorted),
       .console = banner_console(),
       .line = failure_line(61, 301),
       .diagnostic = diagnostic("quorvane.tmp", "the disk is full or the file too large", 61, 301),
       .made = {{"quorvane.txt", banner}}},
      {.fault = "file size limit inside quorvane.tmp, with leftover work files of an earlier run",
       .area = twenty_systems(),
       .arrange =
           [](const TempDir& d) {
             write_file(d.file("quorvane.tmp"), "left by an earlier run");
             write_file(d.file("quorvane.tmo"), "left by an earlier run");
           },
       .in_child = file_size_limit(in_unsorted),
       .console = banner_console(),
       .line = failure_line(61, 301),
       .diagnostic = diagnostic("quorvane.tmp", "the disk is full or the file too large", 61, 301),
       .made = {{"quorvane.txt", banner}},
       .removed = {"quorvane.tmp", "quorvane.tmo"}},  // the leftover sorted one went first
  };
  for (const RealFault& c : cases) expect_real_fault(c);
}

TEST(RealFaults, NoFreeFileHandle) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers' own checks open pipes, so with no free file handle they "
                    "fail before the program does";
  }
  expect_real_fault({.fault = "no free file handle for the text file",
                     .area = three_systems(),
                     .in_child =
                         [] {
                           // Standard input, output and error, the header file and the
                           // directory the text file is looked up in: the text file is one
                           // too many, and the report file is never reached.
                           rlimit limit{5, 5};
                           if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                             fail_setup(124, "cannot limit the file handles");
                           }
                         },
                     .line = failure_line(67, 111),
                     .diagnostic = diagnostic("AREA1.bin", "too many open files", 67, 111),
                     .made = {}});
}

// The area's files are opened before the report file: no banner, quorvane.txt not made.
TEST(RealFaults, HeaderFileThatCannotBeOpened) {
  const RealFault cases[] = {
      {.fault = "a link that leads to itself (any other error)",
       .area = AreaBuilder(),
       .arrange =
           [](const TempDir& d) {
             ::unlink(d.file("AREA1.DAT").c_str());
             link_to(d, "AREA1.DAT", "AREA1.DAT");
           },
       .line = failure_line(51, 110),
       .diagnostic = diagnostic("AREA1.DAT", "an unexpected error from the system", 51, 110),
       .made = {}},
      {.fault = "the terminal of a process that has none (device not ready)",
       .area = AreaBuilder(),
       .arrange =
           [](const TempDir& d) {
             ::unlink(d.file("AREA1.DAT").c_str());
             link_to(d, "AREA1.DAT", "/dev/tty");
           },
       .in_child = [] { ::setsid(); },
       .line = failure_line(71, 110),
       .diagnostic = diagnostic("AREA1.DAT", "device not ready", 71, 110),
       .made = {}},
      {.fault = "a file where a directory of the path should be",
       .area = three_systems(),
       .line = failure_line(76, 110),
       .diagnostic = diagnostic("AREA1.DAT/AREA1.DAT", "no such directory", 76, 110),
       .made = {},
       .argument = "AREA1.DAT/AREA1.DAT"},
  };
  for (const RealFault& c : cases) expect_real_fault(c);
}

TEST(RealFaults, WorkFilesThatTheSortDoesNotLeave) {
  const std::string banner = banner_file();
  const RealFault cases[] = {
      {.fault = "quorvane.tmp is a directory",
       .area = three_systems(),
       .arrange =
           [](const TempDir& d) { ASSERT_EQ(::mkdir(d.file("quorvane.tmp").c_str(), 0777), 0); },
       .line = failure_line(75, 300),
       .diagnostic = diagnostic("quorvane.tmp", "access denied", 75, 300),
       .made = {{"quorvane.txt", ""}}},
      {.fault = "a sort that makes no quorvane.tmo",
       .area = three_systems(),
       .fake_sort = "rm -f quorvane.tmo\n",
       .console = banner_console(),
       .line = failure_line(53, 330),
       .diagnostic = diagnostic("quorvane.tmo", "no such file", 53, 330),
       .made = {{"quorvane.txt", banner}, {"quorvane.tmp", kUnsorted}}},
      {.fault = "a sort that puts another file in quorvane.tmo's place",
       .area = three_systems(),
       .fake_sort = "PATH=${PATH#*:} sort\n"
                    "printf 'WWIVnet    Node  6666        9999 Posts\\r\\n' > forged\n"
                    "mv forged quorvane.tmo\n",
       .console = banner_console(),
       .line = failure_line(75, 330),
       .diagnostic = diagnostic("quorvane.tmo", "access denied", 75, 330),
       .made = {{"quorvane.txt", banner},
                {"quorvane.tmp", kUnsorted},
                {"quorvane.tmo", "WWIVnet    Node  6666        9999 Posts\r\n"}}},
      {.fault = "a sort that deletes quorvane.tmp",
       .area = three_systems(),
       .fake_sort = "rm -f quorvane.tmp\nPATH=${PATH#*:} exec sort\n",
       .console = banner_console(),
       .line = failure_line(53, 320),
       .diagnostic = diagnostic("quorvane.tmp", "no such file", 53, 320),
       .made = {{"quorvane.txt", banner}, {"quorvane.tmo", kSorted}}},
  };
  for (const RealFault& c : cases) expect_real_fault(c);
}

// Root may write and read any file, so these run as the user nobody.
TEST(RealFaults, FilesTheUserMayNotWriteOrRead) {
  const std::string banner = banner_file();
  auto earlier = [](const TempDir& d, const std::string& name, mode_t mode) {
    write_file(d.file(name), "left by an earlier run");
    ASSERT_EQ(::chmod(d.file(name).c_str(), mode), 0);
  };
  // Left by an earlier run of the user nobody, who then made it read-only.
  auto own_read_only = [&](const TempDir& d, const std::string& name) {
    earlier(d, name, 0444);
    ASSERT_EQ(::chown(d.file(name).c_str(), 65534, 65534), 0);
  };
  const RealFault cases[] = {
      {.fault = "a read-only directory (the report file may be written)",
       .area = three_systems(),
       .arrange =
           [&](const TempDir& d) {
             earlier(d, "quorvane.txt", 0666);
             ASSERT_EQ(::chmod(d.path().c_str(), 0555), 0);
           },
       .line = failure_line(75, 300),
       .diagnostic = diagnostic("quorvane.tmp", "access denied", 75, 300),
       .made = {},
       .unprivileged = true},
      {.fault = "a read-only quorvane.tmp of another user's",
       .area = three_systems(),
       .arrange = [&](const TempDir& d) { earlier(d, "quorvane.tmp", 0444); },
       .line = failure_line(75, 300),
       .diagnostic = diagnostic("quorvane.tmp", "access denied", 75, 300),
       .made = {{"quorvane.txt", ""}},
       .unprivileged = true,
       .needs_root = true},
      {.fault = "a read-only quorvane.tmp of the user's own",
       .area = three_systems(),
       .arrange = [&](const TempDir& d) { own_read_only(d, "quorvane.tmp"); },
       .line = failure_line(75, 300),
       .diagnostic = diagnostic("quorvane.tmp", "access denied", 75, 300),
       .made = {{"quorvane.txt", ""}},
       .unprivileged = true,
       .needs_root = true},
      {.fault = "a read-only quorvane.tmo of the user's own",
       .area = three_systems(),
       .arrange = [&](const TempDir& d) { own_read_only(d, "quorvane.tmo"); },
       .line = failure_line(75, 312),
       .diagnostic = diagnostic("quorvane.tmo", "access denied", 75, 312),
       .made = {{"quorvane.txt", ""}},
       .unprivileged = true,
       .needs_root = true},
      {.fault = "an unreadable header file",
       .area = three_systems(),
       .arrange = [](const TempDir& d) { ASSERT_EQ(::chmod(d.file("AREA1.DAT").c_str(), 0), 0); },
       .line = failure_line(75, 110),
       .diagnostic = diagnostic("AREA1.DAT", "access denied", 75, 110),
       .made = {},
       .unprivileged = true},
      {.fault = "an unreadable text file",
       .area = three_systems(),
       .arrange = [](const TempDir& d) { ASSERT_EQ(::chmod(d.file("AREA1.bin").c_str(), 0), 0); },
       .line = failure_line(75, 111),
       .diagnostic = diagnostic("AREA1.bin", "access denied", 75, 111),
       .made = {},
       .unprivileged = true},
  };
  for (const RealFault& c : cases) {
    try {
      expect_real_fault(c);
    } catch (const CannotDropRoot& e) {
      GTEST_SKIP() << e.what() << ": file modes untested";
    }
  }
}

// ---- Faults injected through the platform layer, in this process ---------------------------

struct LayerFault {
  std::string fault{};
  AreaBuilder area{};
  std::function<void(FaultPlatform&)> inject{};
  std::string console{};  // before the failure line
  std::string line{};
  Contents made{};
};

void expect_layer_fault(const LayerFault& c) {
  SCOPED_TRACE(c.fault);
  TempDir dir;
  c.area.write(dir.path(), "AREA1");
  Contents before = dir.contents();
  InProcessRun run;
  if (c.inject) c.inject(run.faults());
  EXPECT_EQ(run.run(dir.path(), "AREA1.DAT"), std::stoi(c.line.substr(7, 2)));
  EXPECT_EQ(run.faults().shown(), c.console + c.line);
  // The diagnostic carries the failure line's code and location.
  const std::string& errors = run.faults().errors();
  std::string code = c.line.substr(7, 2), location = c.line.substr(c.line.size() - 5, 3);
  if (code.back() == ' ') code.pop_back();
  EXPECT_TRUE(errors.starts_with("quorvane: ")) << errors;
  EXPECT_TRUE(errors.ends_with(" (error " + code + " at " + location + ")\n")) << errors;
  EXPECT_EQ(dir.contents(), expected_after(before, c.made));
}

/// Gateway posts, so that the scan reads the text file.
AreaBuilder gateway_posts() {
  return AreaBuilder().gateway_post("a @1:2/3 Fido\r").gateway_post("b @1:2/4 Fido\r");
}

/// More header records than one read of the header file takes.
AreaBuilder many_records() {
  AreaBuilder area;
  for (int i = 0; i < 400; ++i) area.network_post(1);
  return area;
}

TEST(LayerFaults, ReadErrorsDuringTheScan) {
  // The unsorted work file is made, empty, before the banner.
  const Contents banner_only = {{"quorvane.txt", banner_file()}, {"quorvane.tmp", ""}};
  const LayerFault cases[] = {
      {.fault = "read error EIO on read 1 of the header file",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_read("AREA1.DAT", 1, os_error(EIO)); },
       .console = banner_console(),
       .line = failure_line(72, 202),
       .made = banner_only},
      {.fault = "device failure on read 2 of the header file",
       .area = many_records(),
       .inject = [](FaultPlatform& p) { p.on_read("AREA1.DAT", 2, device_failure(57)); },
       .console = banner_console(),
       .line = failure_line(57, 202),
       .made = banner_only},
      {.fault = "device not ready ENXIO on read 1 of the text file",
       .area = gateway_posts(),
       .inject = [](FaultPlatform& p) { p.on_read("AREA1.bin", 1, os_error(ENXIO)); },
       .console = banner_console(),
       .line = failure_line(71, 215),
       .made = banner_only},
      {.fault = "no medium ENOMEDIUM on read 1 of the text file",
       .area = gateway_posts(),
       .inject = [](FaultPlatform& p) { p.on_read("AREA1.bin", 1, os_error(ENOMEDIUM)); },
       .console = banner_console(),
       .line = failure_line(71, 215),
       .made = banner_only},
  };
  for (const LayerFault& c : cases) expect_layer_fault(c);
}

// A read of quorvane.tmo that fails after the first: the lines that the first read (64 KB)
// brought whole are shown and stored, and none of the line it brought only a part of.
TEST(LayerFaults, AReadErrorInTheSortedLines) {
  AreaBuilder area;
  std::string sorted;
  for (int node = 0; node < 2000; ++node) {
    area.network_post(static_cast<std::int16_t>(node));
    sorted += node_line(node);
  }
  const std::size_t line = node_line(0).size(), whole = 65536 / line * line;
  ASSERT_LT(whole, 65536u);  // the first read ends inside a line
  expect_layer_fault(
      {.fault = "media error EIO on read 2 of quorvane.tmo",
       .area = area,
       .inject = [](FaultPlatform& p) { p.on_read("quorvane.tmo", 2, os_error(EIO)); },
       .console = banner_console() + on_console(sorted.substr(0, whole)),
       .line = failure_line(72, 331),
       .made = {{"quorvane.txt", banner_file() + sorted.substr(0, whole)},
                {"quorvane.tmo", sorted}}});
}

TEST(LayerFaults, WriteProtectedDiskAndFailedCloses) {
  const std::string banner = banner_file(), report = banner + kSorted;
  const std::string shown = banner_console() + on_console(kSorted);
  const LayerFault cases[] = {
      {.fault = "write-protected EROFS on create of quorvane.txt",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_create("quorvane.txt", os_error(EROFS)); },
       .line = failure_line(70, 100)},
      {.fault = "write-protected EROFS on create of quorvane.tmp",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_create("quorvane.tmp", os_error(EROFS)); },
       .line = failure_line(70, 300),
       .made = {{"quorvane.txt", ""}}},
      {.fault = "write-protected EROFS on remove of quorvane.tmp",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_remove("quorvane.tmp", os_error(EROFS)); },
       .console = banner_console(),
       .line = failure_line(70, 320),
       .made = {{"quorvane.txt", banner}, {"quorvane.tmp", kUnsorted}, {"quorvane.tmo", kSorted}}},
      {.fault = "write-protected EROFS on remove of quorvane.tmo",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_remove("quorvane.tmo", os_error(EROFS)); },
       .console = shown,
       .line = failure_line(70, 140),
       .made = {{"quorvane.txt", report}, {"quorvane.tmo", kSorted}}},
      {.fault = "media error EIO on close of AREA1.DAT, after the scan",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("AREA1.DAT", os_error(EIO)); },
       .console = banner_console(),
       .line = failure_line(72, 120),
       .made = {{"quorvane.txt", banner}, {"quorvane.tmp", ""}}},
      {.fault = "media error EIO on close of quorvane.tmp",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("quorvane.tmp", os_error(EIO)); },
       .console = banner_console(),
       .line = failure_line(72, 302),
       .made = {{"quorvane.txt", banner}, {"quorvane.tmp", kUnsorted}}},
      {.fault = "media error EIO on close of the empty quorvane.tmo made for the sort",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("quorvane.tmo", 1, os_error(EIO)); },
       .line = failure_line(72, 312),
       .made = {{"quorvane.txt", ""}, {"quorvane.tmp", ""}}},  // no banner, no quorvane.tmo
      {.fault = "media error EIO on close of quorvane.tmo, after the lines are shown",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("quorvane.tmo", 2, os_error(EIO)); },
       .console = shown,
       .line = failure_line(72, 130),
       .made = {{"quorvane.txt", report}, {"quorvane.tmo", kSorted}}},
      {.fault = "media error EIO on close of AREA1.bin, after the report",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("AREA1.bin", os_error(EIO)); },
       .console = shown,
       .line = failure_line(72, 131),
       .made = {{"quorvane.txt", report}, {"quorvane.tmo", kSorted}}},
      {.fault = "media error EIO on close of quorvane.txt",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("quorvane.txt", os_error(EIO)); },
       .console = shown,
       .line = failure_line(72, 132),
       .made = {{"quorvane.txt", report}, {"quorvane.tmo", kSorted}}},
  };
  for (const LayerFault& c : cases) expect_layer_fault(c);
}

// A full disk (61), wherever it comes, leaves no work file that the run made: their room is
// given back. A work file that cannot be deleted then stays, and the diagnostic is the full
// disk's.
TEST(LayerFaults, AFullDiskLeavesNoWorkFileOfTheRun) {
  const std::string banner = banner_file(), report = banner + kSorted;
  const std::string shown = banner_console() + on_console(kSorted);
  const LayerFault cases[] = {
      {.fault = "short write: write 1 of quorvane.txt (the banner) stores 10 bytes",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_write("quorvane.txt", 1, short_write(10)); },
       .console = banner_console(),
       .line = failure_line(61, 101),
       .made = {{"quorvane.txt", banner.substr(0, 10)}}},
      {.fault = "short write: write 1 of quorvane.tmp stores 50 bytes",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_write("quorvane.tmp", 1, short_write(50)); },
       .console = banner_console(),
       .line = failure_line(61, 301),
       .made = {{"quorvane.txt", banner}}},
      {.fault = "disk full ENOSPC on close of quorvane.tmp",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("quorvane.tmp", os_error(ENOSPC)); },
       .console = banner_console(),
       .line = failure_line(61, 302),
       .made = {{"quorvane.txt", banner}}},
      {.fault = "short write: write 9 of quorvane.txt stores 10 bytes",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_write("quorvane.txt", 9, short_write(10)); },
       .console = banner_console() + on_console(node_lines({1, 2})),
       .line = failure_line(61, 340),
       .made = {{"quorvane.txt", report.substr(0, banner.size() + 41 + 10)}}},
      {.fault = "file too large EFBIG on close of quorvane.txt",
       .area = three_systems(),
       .inject = [](FaultPlatform& p) { p.on_close("quorvane.txt", os_error(EFBIG)); },
       .console = shown,
       .line = failure_line(61, 132),
       .made = {{"quorvane.txt", report}}},
      {.fault = "short write of quorvane.tmp, and quorvane.tmp cannot be deleted",
       .area = three_systems(),
       .inject =
           [](FaultPlatform& p) {
             p.on_write("quorvane.tmp", 1, short_write(50));
             p.on_remove("quorvane.tmp", os_error(EROFS));
           },
       .console = banner_console(),
       .line = failure_line(61, 301),
       .made = {{"quorvane.txt", banner}, {"quorvane.tmp", kUnsorted.substr(0, 50)}}},
  };
  for (const LayerFault& c : cases) expect_layer_fault(c);
  InProcessRun run;
  TempDir dir;
  three_systems().write(dir.path(), "AREA1");
  run.faults()
      .on_write("quorvane.tmp", 1, short_write(50))
      .on_remove("quorvane.tmp", os_error(EROFS));
  EXPECT_EQ(run.run(dir.path(), "AREA1.DAT"), 61);
  EXPECT_EQ(run.faults().errors(),
            "quorvane: quorvane.tmp: the disk is full or the file too large (error 61 at 301)\n");
}

// A sort that cannot be started for want of memory leaves quorvane.tmp complete and no
// quorvane.tmo. (A sort missing from PATH is met by the real binary in safety_test.cpp.)
TEST(LayerFaults, SortThatCannotBeStarted) {
  expect_layer_fault({.fault = "not enough memory ENOMEM",
                      .area = three_systems(),
                      .inject = [](FaultPlatform& p) { p.on_sort(os_error(ENOMEM)); },
                      .console = banner_console(),
                      .line = failure_line(7, 310),
                      .made = {{"quorvane.txt", banner_file()}, {"quorvane.tmp", kUnsorted}}});
}

}  // namespace
}  // namespace quorvane::testing
