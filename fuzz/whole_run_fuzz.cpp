// Fuzzes a whole run, scan and report, over a fuzzed message area in a temporary directory,
// through the real file system. Whatever the area holds, the run ends complete (status 0)
// or with a failure that the area's data can cause (5, 6, 9, 14) and one failure line; the
// header and text files are unchanged; "quorvane.txt" starts with the banner. After a
// failure (always in the scan) it holds the banner alone and no work file is left; after a
// complete run no work file is left, the console showed the report's lines, the report
// lines count every record once, and the sorted lines hold every byte of the unsorted ones.
// List runs of the same area in each format complete wherever the classic run did, and where
// it failed only for its limits; else they fail as a record's fields do (5, 6), writing
// nothing but the diagnostic. A complete list counts every record once, is valid UTF-8
// without control bytes but its separators, the JSON document parses, the report format is
// the classic report file's bytes, and a list run leaves no file behind.
//
// Input: two bytes giving the header file's length (lowest first), the header file, then the
// text file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "driver/list_run.h"
#include "driver/run.h"
#include "platform/system_platform.h"
#include "property.h"
#include "report/banner.h"
#include "report/report_phase.h"
#include "scan/post_scan.h"
#include "support/area_builder.h"
#include "support/memory_file.h"

namespace quorvane::fuzz {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

/// Keeps the console's lines instead of showing them.
class KeptConsole : public Console {
 public:
  void clear() override { lines = {""}; }
  void item(std::string_view text) override { lines.back() += text; }
  void line_end() override { lines.emplace_back(); }
  void flush() override {}
  std::vector<std::string> lines{""};  // the last one is the line being shown
};

/// The real system with the console kept and the external sort done in this process: a
/// process started for every input would make the fuzzer slower by far. It sorts as
/// "sort" does with LC_ALL=C: the lines split at LF (a last line without one gets one),
/// ordered by their unsigned bytes.
class FuzzPlatform : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  Console& console() override { return console_; }
  void error_line(std::string_view text) override { errors.append(text).append("\n"); }
  bool stop_requested() override { return false; }
  void write_output(std::string_view bytes, Location) override { output.append(bytes); }
  SortOutcome sort(const SortJob& job) override {
    FUZZ_CHECK(job.input == kUnsortedName && job.output == kSortedName);
    unsorted = read_file(kUnsortedName);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < unsorted.size();) {
      std::size_t end = std::min(unsorted.find('\n', at), unsorted.size());
      lines.emplace_back(unsorted, at, end - at);
      at = end + 1;
    }
    std::sort(lines.begin(), lines.end());  // char_traits<char> compares bytes as unsigned
    std::string sorted;
    for (const std::string& line : lines) sorted.append(line).append("\n");
    write_file(kSortedName, sorted);
    return {};
  }

  KeptConsole console_;
  std::string errors;    // what the run wrote to standard error
  std::string unsorted;  // what the sort was given
  std::string output;    // what a list run wrote to standard output
};

struct Place {
  std::unique_ptr<Platform> system;
  fs::path directory;
  fs::path home;
  std::string banner;
};
Place* g_place = nullptr;

std::string banner_bytes(Platform& platform) {
  testing::MemoryFile file;
  write_banner(platform, kTitle, kDateText, &file);
  return file.bytes();
}

/// Removes every CR and LF and puts the rest in byte order.
std::string bytes_without_line_ends(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out),
               [](char c) { return c != '\r' && c != '\n'; });
  std::sort(out.begin(), out.end());
  return out;
}

/// The sum of the post counts of the report lines (each ends "nnnn Posts" and CR LF).
int posts_counted(std::string_view unsorted) {
  int posts = 0;
  for (std::size_t at = 0; at < unsorted.size();) {
    std::size_t end = unsorted.find("\r\n", at);
    FUZZ_CHECK(end != std::string_view::npos && end - at >= 39);
    std::string_view line = unsorted.substr(at, end - at);
    FUZZ_CHECK(line.ends_with(" Posts"));
    posts += std::atoi(std::string(line.substr(line.size() - 10, 4)).c_str());
    at = end + 2;
  }
  return posts;
}

void check_complete_run(const FuzzPlatform& platform, std::string_view header,
                        std::string_view report) {
  const std::string_view body = report.substr(g_place->banner.size());
  FUZZ_CHECK(static_cast<std::uint64_t>(posts_counted(platform.unsorted)) ==
             record_count(header.size()));
  FUZZ_CHECK(bytes_without_line_ends(body) == bytes_without_line_ends(platform.unsorted));
  // The console shows the banner's seven lines, then each line that the report file got.
  const std::vector<std::string>& shown = platform.console_.lines;
  FUZZ_CHECK(shown.size() >= 8 && shown.back().empty());
  std::string shown_body;
  for (std::size_t i = 7; i + 1 < shown.size(); ++i) shown_body.append(shown[i]).append("\r\n");
  FUZZ_CHECK(shown_body == body);
}

/// The location in a diagnostic "... (error C at L)".
unsigned diagnosed_location(std::string_view errors) {
  std::size_t at = errors.rfind(" at ");
  FUZZ_CHECK(at != std::string_view::npos);
  return static_cast<unsigned>(std::atoi(std::string(errors.substr(at + 4)).c_str()));
}

/// Whether a classic run's failure at `location` comes from one of its limits, none of which
/// a list run has: the record count, the table, a system's count, the text store.
bool is_limit_failure(int status, unsigned location) {
  return status == code::kTableFull || status == code::kStoreFull ||
         (status == code::kOverflow &&
          (location == static_cast<unsigned>(Location::kRecordCount) ||
           location == static_cast<unsigned>(Location::kCountOverflow)));
}

/// Every byte of `list` is valid UTF-8, and its only control bytes are those of `allowed`.
void check_text(const std::string& list, std::string_view allowed) {
  (void)nlohmann::json(list).dump();  // throws on a sequence that is not UTF-8
  for (char c : list) {
    auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK((byte >= 32 && byte != 127) || allowed.find(c) != std::string_view::npos);
  }
}

/// The posts of a complete TSV list: the sum of its fourth column.
std::uint64_t tsv_posts(std::string_view list) {
  std::uint64_t posts = 0;
  std::size_t at = list.find('\n') + 1;
  while (at < list.size()) {
    std::size_t end = list.find('\n', at);
    std::string_view row = list.substr(at, end - at);
    std::size_t tab = row.find('\t');
    for (int i = 0; i < 2; ++i) tab = row.find('\t', tab + 1);
    posts += std::strtoull(std::string(row.substr(tab + 1)).c_str(), nullptr, 10);
    at = end + 1;
  }
  return posts;
}

/// A list run of AREA.DAT in each format, beside a classic run that ended with
/// `classic_status` and left `report`.
void check_list_runs(std::string_view header, int classic_status, unsigned classic_location,
                     const std::string& report) {
  const std::uint64_t records = record_count(header.size(), Limits::kNone);
  std::optional<int> list_status;
  for (ListFormat format :
       {ListFormat::kTsv, ListFormat::kCsv, ListFormat::kJson, ListFormat::kReport}) {
    FuzzPlatform platform(*g_place->system);
    const int status =
        run_list(platform, {.format = format, .output = "-", .jobs = 1, .areas = {"AREA.DAT"}});
    FUZZ_CHECK(!list_status || *list_status == status);  // every format fails alike
    list_status = status;
    if (status != kCompleteStatus) {
      FUZZ_CHECK(status == code::kOutOfDomain || status == code::kOverflow);
      FUZZ_CHECK(platform.output.empty() && platform.errors.starts_with("quorvane: AREA.DAT: "));
      FUZZ_CHECK(classic_status == status || is_limit_failure(classic_status, classic_location));
      continue;
    }
    FUZZ_CHECK(platform.errors.empty());
    FUZZ_CHECK(classic_status == kCompleteStatus ||
               is_limit_failure(classic_status, classic_location));
    const std::string& list = platform.output;
    if (format == ListFormat::kTsv) {
      check_text(list, "\t\n");
      FUZZ_CHECK(tsv_posts(list) == records);
    } else if (format == ListFormat::kCsv) {
      check_text(list, "\r\n");
    } else if (format == ListFormat::kJson) {
      nlohmann::json doc = nlohmann::json::parse(list);
      std::uint64_t posts = 0;
      for (const auto& system : doc["areas"][0]["systems"])
        posts += system["posts"].get<std::uint64_t>();
      FUZZ_CHECK(doc["version"] == 1 && posts == records && doc["areas"][0]["posts"] == records);
    } else if (classic_status == kCompleteStatus) {
      FUZZ_CHECK(list == report);
    }
  }
  FUZZ_CHECK(classic_status != kCompleteStatus || list_status == kCompleteStatus);
}

bool is_data_failure(int status) {
  return status == code::kOutOfDomain || status == code::kOverflow || status == code::kTableFull ||
         status == code::kStoreFull;
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace quorvane::fuzz;
  // One platform for the whole process: it sets its signal actions when made, and libFuzzer
  // sets its own for Ctrl+C after this.
  std::string directory = (fs::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
  FUZZ_CHECK(::mkdtemp(directory.data()) != nullptr);
  g_place = new Place{quorvane::make_system_platform(), directory, fs::current_path(), {}};
  FuzzPlatform banner_platform(*g_place->system);
  g_place->banner = banner_bytes(banner_platform);
  std::atexit([] { fs::remove_all(g_place->directory); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  using namespace quorvane::fuzz;
  if (size < 2) return 0;
  const std::string_view input = bytes(data, size).substr(2);
  const std::string_view header = input.substr(0, data[0] | data[1] << 8);
  const std::string_view text = input.substr(header.size());

  // The run works in the current directory; the fuzzer's own paths stay relative to its own.
  fs::current_path(g_place->directory);
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  write_file("AREA.DAT", header);
  write_file("AREA.bin", text);
  FuzzPlatform platform(*g_place->system);
  const int status = run(platform, "AREA.DAT");

  FUZZ_CHECK(status == kCompleteStatus || is_data_failure(status));
  FUZZ_CHECK(read_file("AREA.DAT") == header && read_file("AREA.bin") == text);
  // The unsorted work file is made, empty, before the scan: a failure of the scan leaves it so.
  FUZZ_CHECK(status == kCompleteStatus ? !fs::exists(kUnsortedName)
                                       : read_file(kUnsortedName).empty());
  FUZZ_CHECK(!fs::exists(kSortedName));
  const std::string report = read_file(kReportName);
  FUZZ_CHECK(report.starts_with(g_place->banner));
  if (status == kCompleteStatus) {
    check_complete_run(platform, header, report);
  } else {
    FUZZ_CHECK(report == g_place->banner);
    const std::vector<std::string>& shown = platform.console_.lines;
    FUZZ_CHECK(shown.size() == 9 && shown[7].starts_with("Error  " + std::to_string(status)));
    FUZZ_CHECK(platform.errors.starts_with("quorvane: AREA.DAT: ") &&
               platform.errors.find("(error " + std::to_string(status) + " at ") !=
                   std::string::npos);
  }
  const unsigned location = status == kCompleteStatus ? 0 : diagnosed_location(platform.errors);
  check_list_runs(header, status, location, report);
  FUZZ_CHECK(read_file("AREA.DAT") == header && read_file("AREA.bin") == text);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++entries;
  // The area's two files and quorvane.txt, and after a failed scan the empty quorvane.tmp:
  // a list run adds none.
  FUZZ_CHECK(entries == (status == kCompleteStatus ? 3u : 4u));
  fs::current_path(g_place->home);
  return 0;
}
