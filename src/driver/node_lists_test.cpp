#include "driver/node_lists.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/system_platform.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/node_lists.h"

namespace quorvane {
namespace {

// The system platform, with threads that are refused, or refused every second time they
// are asked for (the first given): some passes and pieces are made on threads, the others on
// the caller's.
class RationedThreads : public PlatformWrapper {
 public:
  RationedThreads(Platform& target, bool every_second)
      : PlatformWrapper(target), every_second_(every_second) {}
  std::thread start_thread(std::function<void()> task) override {
    if (!every_second_ || asked_++ % 2 != 0) return {};
    return PlatformWrapper::start_thread(std::move(task));
  }

 private:
  bool every_second_;
  std::atomic<unsigned> asked_{0};
};

// A nodelist of over a megabyte (so that it is read in pieces where threads are had), with
// a skipped line and points.
std::string large_nodelist() {
  std::string body;
  for (int zone = 1; zone <= 3; ++zone) {
    body += "Zone," + std::to_string(zone) + ",Zone,Here,Keeper,-Unpublished-,300,\r\n";
    for (int net = 1; net <= 150; ++net) {
      body += "Host," + std::to_string(net) + ",Net,Here,Keeper,-Unpublished-,300,\r\n";
      for (int node = 1; node <= 50; ++node) {
        body += "," + std::to_string(node) + ",Board_" +
                std::to_string(zone * 100000 + net * 100 + node) +
                ",Town,Sysop,1-555-555-0100,33600,CM\r\n";
        if (node == 50) body += "Point,2,Point_Board,Kew,Sysop,-Unpublished-,300,\r\n";
      }
      if (net == 140) body += ",bad,Line,Town,Sysop,-,300,\r\n";
    }
  }
  return testing::checked_list(body);
}

// Without helper threads the first pass, the check value and every piece are made on the
// caller's thread, and the lookup is the same as with them; so it is when only some of the
// threads asked for start.
TEST(NodeLists, WithoutHelperThreadsTheListsReadTheSame) {
  testing::TempDir dir;
  testing::write_file(dir.file("NODELIST"), large_nodelist());
  std::unique_ptr<Platform> platform = make_system_platform();
  const std::vector<NodeListFile> files = {
      {.kind = ListKind::kNodelist, .file = dir.file("NODELIST")}};
  std::vector<std::string> keys;
  for (int zone = 1; zone <= 3; ++zone) {
    for (int net = 1; net <= 151; net += 10) {
      for (int node : {0, 1, 25, 50, 51}) {
        std::string address =
            std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
        keys.push_back(address);
        keys.push_back(address + ".2");
      }
    }
  }
  RationedThreads none(*platform, false), every_second(*platform, true);
  NodeLists threaded(*platform, files), alone(none, files), some(every_second, files);
  for (const std::string& key : keys) {
    threaded.want(key);
    alone.want(key);
    some.want(key);
  }
  threaded.read();
  alone.read();
  some.read();
  const ListSummary& a = threaded.lists()[0].summary;
  const ListSummary& b = alone.lists()[0].summary;
  EXPECT_EQ(a.check, CheckValue::kMatched);
  EXPECT_EQ(b.check, CheckValue::kMatched);
  EXPECT_EQ(a.skipped_lines, 3u);
  EXPECT_EQ(b.skipped_lines, 3u);
  EXPECT_EQ(a.first_skipped_line, b.first_skipped_line);
  EXPECT_EQ(a.entries_held, b.entries_held);
  // Every zone, host and node line read, in pieces or whole (the points perhaps too).
  EXPECT_GE(b.entries_read, 3u * (1 + 150 + 150 * 50));
  EXPECT_EQ(a.entries_read, b.entries_read);
  EXPECT_EQ(some.lists()[0].summary.entries_read, b.entries_read);
  for (const std::string& key : keys) {
    EXPECT_EQ(threaded.suffix(key), alone.suffix(key)) << key;
    EXPECT_EQ(threaded.look_up(key).status, alone.look_up(key).status) << key;
    EXPECT_EQ(some.suffix(key), alone.suffix(key)) << key;
  }
  EXPECT_EQ(some.lists()[0].summary.entries_held, b.entries_held);
  EXPECT_EQ(threaded.warnings(), alone.warnings());
  EXPECT_EQ(some.warnings(), alone.warnings());
  EXPECT_EQ(some.lists()[0].summary.first_skipped_line, b.first_skipped_line);
  EXPECT_EQ(alone.suffix("2:141/25"), "  Board 214125, Town");
  EXPECT_EQ(alone.look_up("3:151/1").status, "unlisted");
  EXPECT_EQ(alone.look_up("3:141/50.2").status, "listed");
}

// The passes and the passing over of the pieces run beside the scan: lists never read (the
// run failed first) end them, and the lists close without waiting for ever.
TEST(NodeLists, ListsNeverReadReleaseTheirReaders) {
  testing::TempDir dir;
  testing::write_file(dir.file("NODELIST"), large_nodelist());
  std::unique_ptr<Platform> platform = make_system_platform();
  const std::vector<NodeListFile> files = {
      {.kind = ListKind::kNodelist, .file = dir.file("NODELIST")},
      {.kind = ListKind::kNodelist, .file = dir.file("NODELIST")}};
  for (int i = 0; i < 3; ++i) {
    NodeLists lists(*platform, files);
    lists.want("1:1/1");
  }
  NodeLists lists(*platform, files);
  lists.want("1:1/1");
  lists.read();
  EXPECT_EQ(lists.suffix("1:1/1"), "  Board 100101, Town");
}

}  // namespace
}  // namespace quorvane
