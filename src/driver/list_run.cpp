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
#include "driver/list_output.h"
#include "driver/node_lists.h"
#include "driver/trap.h"
#include "listing/list_writer.h"
#include "parallel/in_order.h"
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
// been pressed. With `in_order`, whose results are the areas' parts, an area is started only
// when there is room for it, and none once its deliveries have failed.
void read_areas(Platform& platform, const std::vector<std::string>& areas, unsigned jobs,
                const std::function<void(std::size_t, AreaCount)>& take,
                InOrder* in_order = nullptr) {
  ScanHelpers helpers{.stop_requested = [&platform] { return platform.stop_requested(); }};
  // With several areas read at once, each area's scan does its reads itself rather than
  // start helpers of its own.
  if (jobs <= 1 || areas.size() <= 1) helpers.threads = &platform;
  Outcomes outcomes =
      parallel_for(platform, areas.size(), jobs,
                   [&](std::size_t i) {
                     if (in_order == nullptr)
                       return take(i, read_area(platform, areas[i], helpers));
                     in_order->wait_for_room(i);
                     try {
                       take(i, read_area(platform, areas[i], helpers));
                     } catch (...) {
                       in_order->abandon();  // the areas after it wait for it no longer
                       throw;
                     }
                   },
                   {.stop_requested = [&] {
                     return platform.stop_requested() || (in_order && in_order->failed());
                   }});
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

// Each area's part of `counts` made by `writer`, `jobs` at once, and handed to `output` in
// the order of the areas as soon as it and every part before it are made; each count is
// given back once its part is made.
void write_parts(Platform& platform, const ListWriter& writer, std::vector<AreaCount>& counts,
                 unsigned jobs, ListOutput& output) {
  InOrder in_order(counts.size(),
                   [&output](std::size_t, std::string&& part) { output.write(std::move(part)); });
  Outcomes outcomes = parallel_for(platform, counts.size(), jobs,
                                   [&](std::size_t i) {
                                     std::string part = writer.area_part(i, counts[i]);
                                     counts[i] = {};
                                     in_order.done(i, std::move(part));
                                   },
                                   {.stop_requested = [&in_order] { return in_order.failed(); }});
  in_order.rethrow_failure();
  outcomes.rethrow_first();
}

int list_sequence(Platform& platform, const ListRequest& request,
                  const std::vector<NodeListFile>& node_lists) {
  const unsigned jobs = request.jobs != 0 ? request.jobs : platform.spare_processors() + 1;
  keep_freed_memory();  // each area makes and frees the same tables
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  std::optional<NodeLists> lists;
  if (!node_lists.empty()) lists.emplace(platform, node_lists);
  ListOutput output(platform, request.output);  // before any area: a refused FILE is told first
  const std::size_t areas = request.areas.size();
  std::vector<AreaCount> counts(areas);
  std::unique_ptr<ListWriter> writer;
  std::optional<ListNames> names;
  if (!lists) {
    // Without node lists to read first, each area's part is made where the area was read, on
    // its thread, and its count given back there (bench/README.md, "List parts made where
    // their areas are read"); the parts go to the output in the areas' order as they come.
    writer = make_list_writer(request.format, {.glyphs = glyphs});
    output.write(writer->start());
    // At most twice as many areas as jobs past the first not yet written: the parts done
    // ahead of an area that takes long wait in memory (bench/README.md, "List parts written
    // as their areas are done").
    InOrder in_order(
        areas, [&output](std::size_t, std::string&& part) { output.write(std::move(part)); },
        2 * std::size_t{jobs});
    read_areas(
        platform, request.areas, jobs,
        [&](std::size_t i, AreaCount count) { in_order.done(i, writer->area_part(i, count)); },
        &in_order);
    in_order.rethrow_failure();
  } else {
    // With node lists, the counts wait for the lists, which want every area's systems.
    read_areas(platform, request.areas, jobs,
               [&](std::size_t i, AreaCount count) { counts[i] = std::move(count); });
    read_node_lists_for(platform, *lists, counts);
    names.emplace(*lists);
    writer = make_list_writer(request.format, {.glyphs = glyphs, .names = &*names});
    output.write(writer->start());
    write_parts(platform, *writer, counts, jobs, output);
  }
  output.write(writer->end(areas));
  output.finish();
  return kCompleteStatus;
}

}  // namespace

int run_list(Platform& platform, const ListRequest& request,
             const std::vector<NodeListFile>& node_lists) {
  return run_trapped(platform, request.output, {.failure_line = false},
                     [&] { return list_sequence(platform, request, node_lists); });
}

}  // namespace quorvane
