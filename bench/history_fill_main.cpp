// Fills a history as 1,000 runs of the areas given would, for bench/run: each area read once,
// then 1,000 runs recorded in which 1% of the systems' counts move from one run to the next,
// the last of them 1% away from the areas' own counts, so that a run of the tool on the areas
// is the 1,001st, with 1% of its counts changed.
//   history_fill HISTORY AREA.DAT...
// Prints the history's size once the runs are recorded.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "driver/run_history.h"
#include "history/history_store.h"
#include "platform/system_platform.h"
#include "scan/area_scan.h"

using namespace quorvane;

namespace {

constexpr int kRuns = 1000;
constexpr std::int64_t kFirstRun = 1798995600;  // 2027-01-03T17:00:00Z, then one an hour

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: history_fill HISTORY AREA.DAT...\n");
    return 2;
  }
  std::unique_ptr<Platform> platform = make_system_platform();
  std::vector<RunArea> areas;
  for (int a = 2; a < argc; ++a) {
    std::unique_ptr<File> header = platform->open_read(argv[a], Location::kOpenHeader);
    std::unique_ptr<File> text = platform->open_read(
        std::string(argv[a]).substr(0, std::string(argv[a]).size() - 4) + ".bin",
        Location::kOpenText);
    AreaCount count = count_area(*header, *text, argv[a]);
    areas.push_back({.path = platform->real_path(argv[a]), .systems = systems_of(count)});
  }
  // The systems that run s (1 to 1,001) changes: 1% of all, drawn at random. Run r counts
  // each system's posts plus one for every run after r that changes it.
  std::size_t systems = 0;
  for (const RunArea& area : areas) systems += area.systems.size();
  std::mt19937_64 random(1);
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> changed(kRuns + 2);
  std::vector<std::vector<std::uint64_t>> extra(areas.size());
  for (std::size_t a = 0; a < areas.size(); ++a) extra[a].assign(areas[a].systems.size(), 0);
  for (int s = 1; s <= kRuns + 1; ++s) {
    for (std::size_t n = 0; n < systems / 100; ++n) {
      auto a = static_cast<std::uint32_t>(random() % areas.size());
      auto i = static_cast<std::uint32_t>(random() % areas[a].systems.size());
      changed[s].push_back({a, i});
      ++extra[a][i];
    }
  }
  std::string path = argv[1];
  std::optional<std::string> real = platform->history_file(path, true, Location::kOpenHistory);
  std::unique_ptr<HistoryStore> store = open_history(*real, path, true, kFirstRun, {});
  RunRecord run;
  for (int r = 1; r <= kRuns; ++r) {
    for (auto [a, i] : changed[r]) --extra[a][i];
    run.time = kFirstRun + 3600 * r;
    run.areas = areas;
    for (std::size_t a = 0; a < areas.size(); ++a) {
      for (std::size_t i = 0; i < run.areas[a].systems.size(); ++i) {
        run.areas[a].systems[i].posts += extra[a][i];
      }
    }
    store->record(run);
  }
  store.reset();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 1;
  std::printf("%lld\n", static_cast<long long>(st.st_size));
  return 0;
}
