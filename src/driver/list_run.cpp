#include "driver/list_run.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/list_names.h"
#include "driver/node_lists.h"
#include "driver/trap.h"
#include "listing/list_writer.h"
#include "parallel/parallel_for.h"
#include "platform/cp437_conversion.h"
#include "platform/memory_reuse.h"
#include "scan/area_scan.h"

namespace quorvane {
namespace {

AreaCount read_area(Platform& platform, const std::string& area, const ScanHelpers& helpers) {
  try {
    std::unique_ptr<File> header = platform.open_read(area, Location::kOpenHeader);
    std::unique_ptr<File> text =
        platform.open_read(text_file_name(area, platform), Location::kOpenText);
    AreaCount count = count_area(*header, *text, area, helpers);
    header->close(Location::kCloseHeader);
    text->close(Location::kCloseText);
    return count;
  } catch (Failure& failure) {
    if (failure.file.empty()) failure.file = concerned_name(failure.location, area, platform);
    throw;
  }
}

// Throws the stop, or the failure of the first item that failed in the order given.
void end_as_the_items_did(Platform& platform, const Outcomes& outcomes) {
  if (platform.stop_requested()) throw Stopped{};
  outcomes.rethrow_first();
}

// Reads every area of `areas`, `jobs` at once, each taking the next not yet taken
// (bench/README.md, "Areas read at once"), and hands each count to `take` on the thread
// that read it. Once an area has failed no later one starts, nor any once the stop key has
// been pressed.
void read_areas(Platform& platform, const std::vector<std::string>& areas, unsigned jobs,
                const std::function<void(std::size_t, AreaCount)>& take) {
  ScanHelpers helpers{.stop_requested = [&platform] { return platform.stop_requested(); }};
  // With several areas read at once, each area's scan does its reads itself rather than
  // start helpers of its own.
  if (jobs <= 1 || areas.size() <= 1) helpers.threads = &platform;
  Outcomes outcomes =
      parallel_for(platform, areas.size(), jobs,
                   [&](std::size_t i) { take(i, read_area(platform, areas[i], helpers)); },
                   {.stop_requested = [&platform] { return platform.stop_requested(); }});
  end_as_the_items_did(platform, outcomes);
}

// The lists read for the systems of `counts`, their warnings told.
void read_node_lists_for(Platform& platform, NodeLists& lists,
                         const std::vector<AreaCount>& counts) {
  for (const AreaCount& count : counts) {
    for (const TalliedSystem& system : count.systems) lists.want(system.key);
  }
  lists.read();
  tell_warnings(platform, lists.warnings());
}

// Each area's part of the list, `jobs` at once (bench/README.md, "List parts made at once");
// each count is given back once its part is made.
std::vector<std::string> make_parts(Platform& platform, const ListWriter& writer,
                                    std::vector<AreaCount>& counts, unsigned jobs) {
  std::vector<std::string> parts(counts.size());
  Outcomes outcomes = parallel_for(platform, counts.size(), jobs, [&](std::size_t i) {
    parts[i] = writer.area_part(i, counts[i]);
    counts[i] = {};
  });
  outcomes.rethrow_first();
  return parts;
}

// Writes the list, its start, parts and end in turn (bench/README.md, "List parts written in
// turn"), where the request sends it.
void write_list(Platform& platform, const ListRequest& request, const ListWriter& writer,
                const std::vector<std::string>& parts) {
  const std::string start = writer.start(), end = writer.end(parts.size());
  if (request.output == "-") {
    if (platform.stop_requested()) throw Stopped{};
    platform.write_output(start, Location::kWriteOutput);
    for (const std::string& part : parts) platform.write_output(part, Location::kWriteOutput);
    platform.write_output(end, Location::kWriteOutput);
    return;
  }
  std::unique_ptr<ReplacingFile> file =
      platform.replace_file(request.output, Location::kCreateOutput);
  file->write(start, Location::kWriteOutputFile);
  for (const std::string& part : parts) file->write(part, Location::kWriteOutputFile);
  file->write(end, Location::kWriteOutputFile);
  if (platform.stop_requested()) throw Stopped{};  // the new file is removed, FILE stays
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
}

int list_sequence(Platform& platform, const ListRequest& request,
                  const std::vector<NodeListFile>& node_lists) {
  const unsigned jobs = request.jobs != 0 ? request.jobs : platform.spare_processors() + 1;
  keep_freed_memory();  // each area makes and frees the same tables
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  std::optional<NodeLists> lists;
  if (!node_lists.empty()) lists.emplace(platform, node_lists);
  // Without node lists to read first, each area's part is made where the area was read, on
  // its thread, and its count given back there (bench/README.md, "List parts made where
  // their areas are read"); with them, the counts wait for the lists.
  std::unique_ptr<ListWriter> writer;
  if (!lists) writer = make_list_writer(request.format, {.glyphs = glyphs});
  std::vector<AreaCount> counts(request.areas.size());
  std::vector<std::string> parts(request.areas.size());
  read_areas(platform, request.areas, jobs, [&](std::size_t i, AreaCount count) {
    if (writer) {
      parts[i] = writer->area_part(i, count);
    } else {
      counts[i] = std::move(count);
    }
  });
  std::optional<ListNames> names;
  if (lists) {
    read_node_lists_for(platform, *lists, counts);
    names.emplace(*lists);
    writer = make_list_writer(request.format, {.glyphs = glyphs, .names = &*names});
    parts = make_parts(platform, *writer, counts, jobs);
  }
  write_list(platform, request, *writer, parts);
  return kCompleteStatus;
}

}  // namespace

int run_list(Platform& platform, const ListRequest& request,
             const std::vector<NodeListFile>& node_lists) {
  return run_trapped(platform, request.output, {.failure_line = false},
                     [&] { return list_sequence(platform, request, node_lists); });
}

}  // namespace quorvane
