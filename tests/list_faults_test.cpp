// Faults of a list run injected through the fault platform: a failing disk while the new
// output file is written or flushed, standard output that refuses the list, an area that
// cannot be read, each the run's one diagnostic with nothing written and the output file as
// it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/fault_platform.h"
#include "support/node_lists.h"

namespace quorvane::testing {
namespace {

// Each case gets a fresh folder and platform, arms its faults, makes one list run and then
// compares the exit status, the error text and the folder, so no fault or file carries over to the
// next case.
TEST(ListRunFaults, EachLeavesTheOutputFileAsItWasWithItsDiagnostic) {
  struct Case {
    const char* what;
    std::function<void(FaultPlatform&)> arrange;
    std::string output;
    int status;
    std::string diagnostic;  // its start, up to the cause, and its end
    std::string ends;
  };
  const Case cases[] = {
      {"the new file cannot be made",
       [](FaultPlatform& f) { f.on_create("list.tsv", os_error(EACCES)); }, "list.tsv", 75,
       "quorvane: list.tsv: ", "(error 75 at 401)\n"},
      {"the disk fills while it is written",
       [](FaultPlatform& f) { f.on_write("list.tsv", 1, short_write(100)); }, "list.tsv", 61,
       "quorvane: list.tsv: ", "(error 61 at 402)\n"},
      {"the flush to disk fails", [](FaultPlatform& f) { f.on_commit("list.tsv", os_error(EIO)); },
       "list.tsv", 72, "quorvane: list.tsv: ", "(error 72 at 403)\n"},
      {"standard output refuses the list",
       [](FaultPlatform& f) { f.on_write("-", 1, os_error(ENOSPC)); }, "-", 61,
       "quorvane: standard output: ", "(error 61 at 400)\n"},
      {"the second and third areas cannot be read: the second is named",
       [](FaultPlatform& f) {
         // With four jobs the areas may be read at the same time, so A3.DAT can fail before A2.DAT
         // does. Both are made to fail to hold the run to naming the first failed area in the
         // order given, whichever thread finishes first.
         f.on_read("A2.DAT", 1, os_error(EIO)).on_read("A3.DAT", 1, os_error(EIO));
       },
       "list.tsv", 72, "quorvane: A2.DAT: ", "(error 72 at 202)\n"},
      {"a text file's close fails", [](FaultPlatform& f) { f.on_close("A3.bin", os_error(EIO)); },
       "list.tsv", 72, "quorvane: A3.bin: ", "(error 72 at 131)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const char* name : {"A1", "A2", "A3"}) sample_area().write(dir.path(), name);
    // An earlier list gives the run something to lose: a truncated or replaced file would differ
    // from this text.
    write_file(dir.file("list.tsv"), "the last good list\n");
    // Taken after the areas and the old list are in place and before the run, so the comparison at
    // the end covers the inputs and any file left behind as well as list.tsv.
    const auto before = dir.contents();
    InProcessRun run;
    c.arrange(run.faults());
    int status = run.run_list(dir.path(), {.format = ListFormat::kTsv,
                                           .output = c.output,
                                           .jobs = 4,
                                           .areas = {"A1.DAT", "A2.DAT", "A3.DAT"}});
    EXPECT_EQ(status, c.status);
    const std::string& errors = run.faults().errors();
    EXPECT_TRUE(errors.starts_with(c.diagnostic) && errors.ends_with(c.ends)) << errors;
    // On empty text both sides would be npos and agree; the starts_with above is what rules out a
    // silent failure.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1);  // one line
    EXPECT_EQ(run.faults().shown(), "");              // the console untouched
    EXPECT_EQ(dir.contents(), before);
  }
}

// Runs the same input with threads and with threads refused and compares the results, first for
// two list formats over three areas, then for the report of one area.
TEST(ListRunFaults, NoThreadToBeHadGivesTheSameListsAndReport) {
  TempDir dir;
  for (const char* name : {"A1", "A2", "A3"}) sample_area().write(dir.path(), name);
  write_file(dir.file("NODELIST.359"),
             checked_list(crlf_lines({"Zone,1,Zone_One,Here,Keeper,-Unpublished-,300,",
                                      "Host,105,Net_105,Here,Keeper,-Unpublished-,300,",
                                      ",42,The_Answer,Town,Sysop,-Unpublished-,300,"})));
  const std::vector<NodeListFile> lists = {{.kind = ListKind::kNodelist, .file = "NODELIST.359"}};
  for (ListFormat format : {ListFormat::kTsv, ListFormat::kJson}) {
    SCOPED_TRACE(static_cast<int>(format));
    const ListRequest request{.format = format, .jobs = 4, .areas = {"A1.DAT", "A2.DAT", "A3.DAT"}};
    InProcessRun threaded, alone;
    alone.faults().refuse_threads();
    ASSERT_EQ(threaded.run_list(dir.path(), request, lists), 0) << threaded.faults().errors();
    ASSERT_EQ(alone.run_list(dir.path(), request, lists), 0) << alone.faults().errors();
    // Without a refusal the second run would have been no different from the first, and the equal
    // outputs below would prove nothing.
    EXPECT_GT(alone.faults().threads_refused(), 0);
    // The entry ",42,The_Answer" shows up with a space for its underscore, which proves the node
    // list was used; two outputs that both lacked it would also compare equal.
    EXPECT_NE(threaded.faults().output().find("The Answer"), std::string::npos);
    EXPECT_EQ(alone.faults().output(), threaded.faults().output());
    EXPECT_EQ(alone.faults().errors(), threaded.faults().errors());
  }
  // The report's lock is held until the platform ends: one run after the other.
  std::string report, shown;
  {
    InProcessRun threaded;
    ASSERT_EQ(threaded.run(dir.path(), "A1.DAT", lists), 0) << threaded.faults().errors();
    // The report and the console text are copied out here because the platform ends with this
    // block and the next run writes to the same quorvane.txt.
    report = read_file(dir.file("quorvane.txt"));
    shown = threaded.faults().shown();
  }
  InProcessRun alone;
  alone.faults().refuse_threads();
  ASSERT_EQ(alone.run(dir.path(), "A1.DAT", lists), 0) << alone.faults().errors();
  // Even a run of one area, with no jobs asked for, must have tried to start a thread.
  EXPECT_GT(alone.faults().threads_refused(), 0);
  EXPECT_NE(report.find("The Answer"), std::string::npos);
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), report);
  EXPECT_EQ(alone.faults().shown(), shown);
}

}  // namespace
}  // namespace quorvane::testing
