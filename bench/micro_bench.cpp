// Micro benchmarks of the helpers the post scan runs for every record: the gateway test, the
// splitters that cut a gateway key, the network key, the tally and the first-line reader.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "listing/json_list.h"
#include "listing/listed_area.h"
#include "listing/table_formats.h"
#include "platform/cp437_conversion.h"
#include "report/line_reader.h"
#include "report/report_line.h"
#include "scan/first_line_reader.h"
#include "scan/origin.h"
#include "scan/post_scan.h"
#include "scan/tally.h"
#include "support/area_builder.h"
#include "support/memory_file.h"
#include "text/number_text.h"
#include "text/split.h"

namespace quorvane {
namespace {

void BM_GatewayTest(benchmark::State& state) {
  const std::string records[] = {testing::header_record("Sysop #1", 1500),
                                 testing::header_record("Fido Gateway", 0, 1, 100)};
  for (auto _ : state) {
    for (const std::string& r : records) benchmark::DoNotOptimize(is_gateway_post(r));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_GatewayTest);

void BM_GatewayKey(benchmark::State& state) {
  const std::string text = "From Ada Quill @1:105/42 Fido\rHello from the other side.\r";
  for (auto _ : state) benchmark::DoNotOptimize(gateway_key(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GatewayKey);

void BM_FirstPartOfALongLine(benchmark::State& state) {
  const std::string line = std::string(200, 'x') + " fidonet";
  for (auto _ : state) benchmark::DoNotOptimize(before_first(line, " Fido"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_FirstPartOfALongLine);

void BM_NetworkKey(benchmark::State& state) {
  const std::string record = testing::header_record("Sysop #1", -2071);
  for (auto _ : state) benchmark::DoNotOptimize(network_key(record));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetworkKey);

// A whole area's worth of keys (32,767 posts from range(0) systems) counted into a new table.
void BM_Tally(benchmark::State& state) {
  const int systems = static_cast<int>(state.range(0));
  std::vector<std::string> keys;
  for (int i = 0; i < 32767; ++i) keys.push_back(" " + std::to_string(i * 7919 % systems));
  for (auto _ : state) {
    TextStore store;
    Tally tally(store);
    for (const std::string& k : keys) tally.count(k);
    benchmark::DoNotOptimize(tally.size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_Tally)->Arg(300)->Arg(4000);

// First lines of texts of range(0) bytes lying one after another in the text file.
void BM_FirstLineReader(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  std::string bytes;
  for (int i = 0; i < 512; ++i) {
    std::string text = "From Sysop @1:" + std::to_string(100 + i) + "/1 Fido\r";
    text.resize(length, 'x');
    bytes += text;
  }
  testing::MemoryFile file(bytes);
  for (auto _ : state) {
    FirstLineReader reader(file);
    for (std::size_t at = 0; at < bytes.size(); at += length) {
      benchmark::DoNotOptimize(reader.first_line(at, length));
    }
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_FirstLineReader)->Arg(100)->Arg(16384);

void BM_ReportLine(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(report_line(" 12000", 128));
    benchmark::DoNotOptimize(report_line("2:250/1200.15", 12));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ReportLine);

// The sorted work file of an area of 4,000 systems read back line by line.
void BM_SortedLinesReadBack(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; i < 4000; ++i) bytes += report_line(" " + std::to_string(i), 7) + "\r\n";
  for (auto _ : state) {
    testing::MemoryFile file(bytes);
    LineReader reader(file);
    std::string lines;
    lines.reserve(bytes.size());
    while (!reader.at_end()) {
      reader.append_next(lines);
      lines += "\r\n";
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_SortedLinesReadBack);

// The report lines of an area of 4,000 network systems, laid out one after another.
void BM_ReportLinesOfAnArea(benchmark::State& state) {
  std::vector<std::string> keys;
  for (int i = 0; i < 4000; ++i) keys.push_back(" " + std::to_string(i * 7 % 30000));
  std::string lines;
  lines.reserve(4000 * 48);
  for (auto _ : state) {
    lines.clear();
    for (const std::string& key : keys) {
      append_report_line(lines, key, 7);
      lines += "\r\n";
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_ReportLinesOfAnArea);

// The whole scan of an area of 32,767 gateway posts from 2,500 systems with texts of 100
// bytes, held in memory: the scan's own work on each post, without the system's reads.
void BM_ScanGatewayArea(benchmark::State& state) {
  testing::AreaBuilder area;
  for (int post = 0; post < 32767; ++post) {
    int system = post * 7919 % 2500;
    std::string text = "From Sysop " + std::to_string(post) + " @" +
                       std::to_string(1 + system % 4) + ":" + std::to_string(100 + system / 4) +
                       "/" + std::to_string(system % 97) +
                       " Fido\rThe quick brown fox jumps over the lazy dog.\r";
    text.resize(100, 'x');
    area.gateway_post(text);
  }
  // Reads of bytes held elsewhere, so that each round copies only what the scan reads.
  class HeldFile : public testing::MemoryFile {
   public:
    explicit HeldFile(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(char* buffer, std::size_t n, Location location) override {
      std::size_t got = read_at(position_, buffer, n, location);
      position_ += got;
      return got;
    }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Location) override {
      if (offset >= bytes_.size()) return 0;
      std::size_t got = std::min<std::size_t>(n, bytes_.size() - offset);
      std::memcpy(buffer, bytes_.data() + offset, got);
      return got;
    }
    std::uint64_t size(Location) override { return bytes_.size(); }

   private:
    std::string_view bytes_;
    std::uint64_t position_ = 0;
  };
  for (auto _ : state) {
    HeldFile header(area.header()), texts(area.text());
    TextStore store;
    Tally tally(store);
    scan_posts(header, texts, store, tally);
    benchmark::DoNotOptimize(tally.size());
  }
  state.SetItemsProcessed(state.iterations() * 32767);
}
BENCHMARK(BM_ScanGatewayArea)->Unit(benchmark::kMicrosecond);

// The counts of a message base as a list run keeps them: 200 areas, each of 600 network
// systems of all three networks and 150 gateway systems with FidoNet addresses.
std::vector<AreaCount> message_base_counts() {
  std::vector<AreaCount> counts;
  std::uint32_t state = 1;
  auto below = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int area = 1; area <= 200; ++area) {
    AreaCount count{.area = "base/AREA" + std::to_string(area) + ".DAT", .posts = 0, .systems = {}};
    for (int i = 0; i < 750; ++i) {
      TalliedSystem system{.key = {}, .via_gateway = i >= 600, .posts = 1 + below(12)};
      system.key = system.via_gateway
                       ? std::to_string(1 + below(4)) + ":" + std::to_string(below(999)) + "/" +
                             std::to_string(below(9999))
                       : number_text(static_cast<int>(below(65536)) - 32768);
      count.posts += system.posts;
      count.systems.push_back(std::move(system));
    }
    counts.push_back(std::move(count));
  }
  return counts;
}

// The rows of 200 areas in the classic order, then their TSV and JSON lists.
void BM_ListRows(benchmark::State& state) {
  const std::vector<AreaCount> counts = message_base_counts();
  for (auto _ : state) benchmark::DoNotOptimize(list_areas(counts).data());
  state.SetItemsProcessed(state.iterations() * 200 * 750);
}
BENCHMARK(BM_ListRows)->Unit(benchmark::kMillisecond);

void BM_TsvList(benchmark::State& state) {
  const std::vector<ListedArea> listed = list_areas(message_base_counts());
  for (auto _ : state) benchmark::DoNotOptimize(tsv_list(listed, system_cp437_glyphs()).data());
  state.SetItemsProcessed(state.iterations() * 200 * 750);
}
BENCHMARK(BM_TsvList)->Unit(benchmark::kMillisecond);

void BM_JsonList(benchmark::State& state) {
  const std::vector<ListedArea> listed = list_areas(message_base_counts());
  for (auto _ : state) benchmark::DoNotOptimize(json_list(listed, system_cp437_glyphs()).data());
  state.SetItemsProcessed(state.iterations() * 200 * 750);
}
BENCHMARK(BM_JsonList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
