#include "driver/list_run.h"

#include <algorithm>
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
#include "driver/run.h"
#include "driver/trap.h"
#include "listing/list_writer.h"
#include "nodelist/list_files.h"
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

// Files the run holds open besides its areas': the standard streams and one to spare (the
// directory a path walk holds while the output is made, say).
constexpr unsigned kFilesBesideAreas = 4;
// Files one area being read holds open at most: its header and text files, and, while it
// opens the text file, the directory its path walk holds and the one its case-insensitive
// lookup reads.
constexpr unsigned kFilesPerArea = 4;

// How many areas may be read at once within the files the process may open, once the
// standard streams, the output and the node lists are counted; failure 67 when not one fits.
unsigned areas_that_fit(const Platform& platform, const ListRequest& request,
                        const std::vector<NodeListFile>& node_lists) {
  unsigned held = kFilesBesideAreas + (request.output == "-" ? 0 : 1);
  for (const NodeListFile& list : node_lists) held += most_open_files(list.kind);
  const unsigned limit = platform.open_file_limit();
  const unsigned fit = limit > held ? (limit - held) / kFilesPerArea : 0;
  if (fit == 0) {
    throw Failure{.code = code::kTooManyFiles,
                  .location = Location::kOpenHeader,
                  .says = "too few files may be open to read an area (" + std::to_string(limit) +
                          "; the run needs " + std::to_string(held + kFilesPerArea) + ")",
                  .file = request.areas.front()};
  }
  return fit;
}

// The same file as `output`, found by its name (as the area's lookup finds it with
// `any_case`).
bool leads_to(const Platform& platform, const FileFacts& output, const std::string& name,
              bool any_case) {
  std::optional<FileFacts> facts = platform.look_at(name, any_case);
  return facts && facts->same_file(output);
}

// Why the list may not be written to the request's output, before anything is opened: the
// output is a directory, or one of the run's inputs. Empty when it may.
std::string output_problem(const Platform& platform, const ListRequest& request,
                           const std::vector<NodeListFile>& node_lists) {
  const std::string& output = request.output;
  if (output == "-") return {};
  std::optional<FileFacts> there = platform.look_at(output, false);
  if (platform.split_path(output).name.empty() || (there && there->kind == FileKind::kDirectory)) {
    return output + ": is a directory; name a file in it";
  }
  if (!there) return {};
  for (const std::string& area : request.areas) {
    if (leads_to(platform, *there, area, true) ||
        leads_to(platform, *there, text_file_name(area, platform), true)) {
      return output +
             ": the output would replace a message area's file; name the list's own "
             "file after -o";
    }
  }
  for (const NodeListFile& list : node_lists) {
    if (leads_to(platform, *there, list.file, true)) {
      return output +
             ": the output would replace a node list of the run; name the list's own "
             "file after -o";
    }
  }
  return {};
}

int list_sequence(Platform& platform, const ListRequest& request,
                  const std::vector<NodeListFile>& node_lists) {
  unsigned jobs = request.jobs != 0 ? request.jobs : platform.spare_processors() + 1;
  jobs = std::min(jobs, areas_that_fit(platform, request, node_lists));
  keep_freed_memory();  // each area makes and frees the same tables
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  // The output first, before the node lists and the areas: a name it cannot have (a missing
  // or unwritable directory, a FIFO) fails at once, not once every area has been read.
  ListOutput output(platform, request.output);
  std::optional<NodeLists> lists;
  if (!node_lists.empty()) lists.emplace(platform, node_lists);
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
  if (std::string problem = output_problem(platform, request, node_lists); !problem.empty()) {
    show_list_usage(platform, std::string(kProgramName) + ": " + problem);
    return kUsageStatus;
  }
  return run_trapped(platform, request.output, {.failure_line = false},
                     [&] { return list_sequence(platform, request, node_lists); });
}

}  // namespace quorvane
