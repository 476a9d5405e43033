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
#include "driver/run_history.h"
#include "driver/trap.h"
#include "listing/list_writer.h"
#include "nodelist/list_files.h"
#include "parallel/in_order.h"
#include "parallel/parallel_for.h"
#include "platform/cp437_conversion.h"
#include "platform/memory_reuse.h"
#include "scan/area_scan.h"
#include "text/utc_time.h"
#include "text/whole_number.h"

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

// How an area's reading ended: its count, or (told to keep going) the failure that ended it.
struct AreaRead {
  AreaCount count{};
  std::optional<Failure> failure{};
};

// How the areas are read: on past a failed area (-k), when to stop starting them, and,
// where their parts are handed on as they come, the wait for room before an area is started
// (false: it is not to be started) and what ends that wait when an area will never be done.
struct AreaReading {
  bool keep_going = false;
  std::function<bool()> stop{};
  std::function<bool(std::size_t)> room{};
  std::function<void()> abandon{};
};

// Reads every area of `areas`, `jobs` at once, each taking the next not yet taken
// (bench/README.md, "Areas read at once"), and hands each outcome to `take` on the thread
// that read it. Once an area has failed no later one starts, unless told to keep going; nor
// any once the stop key has been pressed or `reading.stop` says so.
void read_areas(Platform& platform, const std::vector<std::string>& areas, unsigned jobs,
                const AreaReading& reading,
                const std::function<void(std::size_t, AreaRead)>& take) {
  ScanHelpers helpers{.stop_requested = [&platform] { return platform.stop_requested(); }};
  // With several areas read at once, each area's scan does its reads itself rather than
  // start helpers of its own.
  if (jobs <= 1 || areas.size() <= 1) helpers.threads = &platform;
  Outcomes outcomes =
      parallel_for(platform, areas.size(), jobs,
                   [&](std::size_t i) {
                     if (reading.room && !reading.room(i)) return;
                     try {
                       AreaRead read;
                       try {
                         read.count = read_area(platform, areas[i], helpers);
                       } catch (const Failure& failure) {
                         if (!reading.keep_going) throw;
                         read.failure = failure;
                       }
                       take(i, std::move(read));
                     } catch (...) {
                       if (reading.abandon)
                         reading.abandon();  // the areas after it wait for it no longer
                       throw;
                     }
                   },
                   {.stop_at_failure = true, .stop_requested = [&] {
                      return platform.stop_requested() || (reading.stop && reading.stop());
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
  unsigned held = kFilesBesideAreas;
  for (const ListTarget& output : outputs_of(request)) held += output.file == "-" ? 0 : 1;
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

// Why the list may not be written to `output`, before anything is opened: the output is a
// directory, or one of the run's inputs. Empty when it may.
std::string output_problem(const Platform& platform, const std::string& output,
                           const ListRequest& request, const std::vector<NodeListFile>& node_lists,
                           const HistoryOption& history) {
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
  if (history.given() && leads_to(platform, *there, history.file, false)) {
    return output + ": the output would replace the history; name the list's own file after -o";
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

// One output of the run while the list is made: its writer, the new file or standard output
// it goes to, the parts handed on in the areas' order; or the failure that ended it.
struct Output {
  ListTarget target;
  std::unique_ptr<ListWriter> writer{};
  std::optional<ListOutput> to{};
  std::unique_ptr<InOrder> in_order{};
  std::optional<Failure> failure{};

  bool live() const { return to.has_value() && !failure && !(in_order && in_order->failed()); }
  // Ends the output with `failed`: its new file removed, FILE as it was.
  void fail(const Failure& failed) {
    failure = failed;
    if (in_order) in_order->abandon();
    to.reset();
  }
  // Runs `step` on the output, which a failure of it ends.
  template <typename Step>
  void attempt(Step step) {
    if (!live()) return;
    try {
      step();
    } catch (const Failure& failed) {
      fail(failed);
    }
  }
};

// The outputs of `request`, each made before any area is read (ListOutput), so that a name
// that cannot be had is told first. With one output, its failure ends the run.
std::vector<Output> make_outputs(Platform& platform, const ListRequest& request) {
  std::vector<Output> outputs;
  for (const ListTarget& target : outputs_of(request)) {
    Output& output = outputs.emplace_back(Output{.target = target});
    try {
      output.to.emplace(platform, target.file);
    } catch (const Failure& failed) {
      if (request.more_outputs.empty()) throw;
      output.fail(failed);
    }
  }
  return outputs;
}

// Starts each live output's list: its writer, its start, the order its parts go in (at most
// `ahead` areas past the first not yet written into a file; standard output holds the whole
// list until it is complete, parts done ahead or not, so no area waits for its room).
void start_lists(std::vector<Output>& outputs, const WriterContext& context, std::size_t areas,
                 std::size_t ahead) {
  for (Output& output : outputs) {
    output.writer = make_list_writer(output.target.format, context);
    output.attempt([&] { output.to->write(output.writer->start()); });
    output.in_order = std::make_unique<InOrder>(
        areas, [&output](std::size_t, std::string&& part) { output.to->write(std::move(part)); },
        output.target.file == "-" ? areas : ahead);
  }
}

// Area `i`'s part in every live output: from `count`, which the last live output takes (its
// writer may give up the keys as it goes: bench/README.md, "Keys given up as their rows are
// made"), or the failure that ended its reading.
void hand_on(std::vector<Output>& outputs, std::size_t i, const std::string& area, AreaCount* count,
             const Failure* failed) {
  Output* last = nullptr;
  for (Output& output : outputs) {
    if (output.live()) last = &output;
  }
  for (Output& output : outputs) {
    if (!output.live()) continue;
    if (!count) {
      output.in_order->done(i, output.writer->failed_area_part(i, area, *failed));
    } else if (&output == last) {
      output.in_order->done(i, output.writer->area_part_taking(i, std::move(*count)));
    } else {
      output.in_order->done(i, output.writer->area_part(i, *count));
    }
  }
}

// Ends the outputs whose parts could not be written, with the failure of the write.
void end_failed_deliveries(std::vector<Output>& outputs) {
  for (Output& output : outputs) {
    if (output.failure || !output.in_order || !output.in_order->failed()) continue;
    try {
      output.in_order->rethrow_failure();
    } catch (const Failure& failed) {
      output.fail(failed);
    }
  }
}

bool none_live(const std::vector<Output>& outputs) {
  return std::none_of(outputs.begin(), outputs.end(), [](const Output& o) { return o.live(); });
}

// Tells `failure` on standard error as the trap does, naming its own file or the one its
// location concerns for `argument`.
void tell_failure(Platform& platform, const Failure& failure, const std::string& argument = {}) {
  platform.error_line(
      masked_controls(failure_diagnostic(failure, argument, platform), platform.utf8_locale()));
}

// Waits until every live output has room for area `i`; false when none is live.
bool room_for(std::vector<Output>& outputs, std::size_t i) {
  bool any = false;
  for (Output& output : outputs) {
    if (output.live() && output.in_order->wait_for_room(i)) any = true;
  }
  return any;
}

void abandon_all(std::vector<Output>& outputs) {
  for (Output& output : outputs) {
    if (output.in_order) output.in_order->abandon();
  }
}

int list_sequence(Platform& platform, const ListRequest& request,
                  const std::vector<NodeListFile>& node_lists, const HistoryOption& option,
                  std::int64_t now) {
  unsigned jobs = request.jobs != 0 ? request.jobs : platform.spare_processors() + 1;
  jobs = std::min(jobs, areas_that_fit(platform, request, node_lists));
  keep_freed_memory();  // each area makes and frees the same tables
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  // The outputs first, before the node lists and the areas: a name one cannot have (a missing
  // or unwritable directory, a FIFO) fails at once, not once every area has been read.
  std::vector<Output> outputs = make_outputs(platform, request);
  // The history next, before any area is read: a file refused fails at once.
  std::optional<RunHistory> history;
  std::vector<AreaSince> since;
  if (option.given()) {
    history.emplace(platform, option, now, true);
    history->reserve(request.areas.size());
    since.resize(request.areas.size());
  }
  std::optional<NodeLists> lists;
  if (!node_lists.empty()) lists.emplace(platform, node_lists, request.keep_going);
  const std::size_t areas = request.areas.size();
  // At most twice as many areas as jobs past the first part not yet written into a file: the
  // parts done ahead of an area that takes long wait in memory (bench/README.md, "List parts
  // written as their areas are done").
  const std::size_t ahead = 2 * std::size_t{jobs};
  WriterContext context{.glyphs = glyphs,
                        .generated = request.generated,
                        .compact = request.compact,
                        .title = request.title,
                        .areas = areas,
                        .give_back_memory = give_back_freed_memory,
                        .history = history ? &since : nullptr,
                        .by = request.by,
                        .order = request.order};
  std::vector<std::optional<Failure>> failed(areas);  // with -k: the areas that could not be read
  std::vector<AreaCount> counts(areas);
  std::optional<ListNames> names;
  AreaReading reading{.keep_going = request.keep_going,
                      .stop = [&outputs] { return none_live(outputs); }};
  if (!lists) {
    // Without node lists to read first, each area's part is made where the area was read, on
    // its thread, and its count given back there (bench/README.md, "List parts made where
    // their areas are read"); the parts go to the outputs in the areas' order as they come.
    start_lists(outputs, context, areas, ahead);
    reading.room = [&outputs](std::size_t i) { return room_for(outputs, i); };
    reading.abandon = [&outputs] { abandon_all(outputs); };
    read_areas(platform, request.areas, jobs, reading, [&](std::size_t i, AreaRead read) {
      if (read.failure) failed[i] = *read.failure;
      if (history && !read.failure) since[i] = history->area_read(i, request.areas[i], read.count);
      hand_on(outputs, i, request.areas[i], read.failure ? nullptr : &read.count,
              read.failure ? &*read.failure : nullptr);
    });
  } else {
    // With node lists, the counts wait for the lists, which want every area's systems.
    read_areas(platform, request.areas, jobs, reading, [&](std::size_t i, AreaRead read) {
      if (read.failure) {
        failed[i] = *read.failure;
      } else {
        if (history) since[i] = history->area_read(i, request.areas[i], read.count);
        counts[i] = std::move(read.count);
      }
    });
    read_node_lists_for(platform, *lists, counts);
    names.emplace(*lists);
    context.names = &*names;
    start_lists(outputs, context, areas, ahead);
    Outcomes made =
        parallel_for(platform, areas, jobs,
                     [&](std::size_t i) {
                       hand_on(outputs, i, request.areas[i], failed[i] ? nullptr : &counts[i],
                               failed[i] ? &*failed[i] : nullptr);
                       counts[i] = {};
                     },
                     {.stop_requested = [&outputs] { return none_live(outputs); }});
    made.rethrow_first();
  }
  end_failed_deliveries(outputs);
  for (const std::optional<Failure>& failure : failed) {
    if (failure) tell_failure(platform, *failure);  // every area that failed, in the order given
  }
  if (lists) {
    for (const Failure& failure : lists->failures()) tell_failure(platform, failure);
  }
  for (Output& output : outputs) {
    output.attempt([&] {
      output.writer->end_in_pieces(
          areas, [&output](std::string&& piece) { output.to->write(std::move(piece)); });
    });
  }
  // The last moment a stop leaves every output as it was: the lists are whole from here on.
  if (platform.stop_requested()) throw Stopped{};  // every new file removed
  // The outputs' bytes are flushed to disk at once, each on a job of its own: a flush is a
  // wait on the disk, which the others' flushes may share (bench/README.md, "Outputs flushed
  // at once"). Then each is named and renamed in turn on this thread, which alone holds the
  // signals off while a new file has a name.
  Outcomes flushed =
      parallel_for(platform, outputs.size(), static_cast<unsigned>(outputs.size()),
                   [&](std::size_t o) { outputs[o].attempt([&] { outputs[o].to->flush(); }); },
                   {.stop_at_failure = false});
  flushed.rethrow_first();
  // The run is recorded once every list is whole and on disk, before any takes its name: a
  // run that fails or is stopped before here records nothing.
  if (history &&
      std::all_of(outputs.begin(), outputs.end(), [](const Output& o) { return o.live(); })) {
    if (platform.stop_requested()) throw Stopped{};
    history->record();
  }
  for (Output& output : outputs) output.attempt([&] { output.to->finish(); });
  int status = kCompleteStatus;
  for (const Output& output : outputs) {
    if (!output.failure) continue;
    tell_failure(platform, *output.failure, output.target.file);
    if (status == kCompleteStatus) status = output.failure->code;
  }
  bool some_failed = std::any_of(failed.begin(), failed.end(), [](auto& f) { return f; }) ||
                     (lists && !lists->failures().empty());
  if (status == kCompleteStatus && some_failed) status = kListedWithFailuresStatus;
  return status;
}

// A list run's usage error: `problem` and the one-line usage on standard error; status 2.
int refuse_list(Platform& platform, const std::string& problem) {
  show_list_usage(platform, std::string(kProgramName) + ": " + problem);
  return kUsageStatus;
}

}  // namespace

int run_list(Platform& platform, const ListRequest& given,
             const std::vector<NodeListFile>& node_lists, const HistoryOption& history) {
  for (const ListTarget& output : outputs_of(given)) {
    std::string problem = output_problem(platform, output.file, given, node_lists, history);
    if (!problem.empty()) return refuse_list(platform, problem);
  }
  // The run's time, as the list tells it: now, or what SOURCE_DATE_EPOCH fixes.
  ListRequest request = given;
  std::optional<std::int64_t> now = run_seconds(platform);
  if (!now) {
    return refuse_list(platform, "SOURCE_DATE_EPOCH: '" +
                                     platform.environment("SOURCE_DATE_EPOCH").value_or("") +
                                     "' is not a whole number of seconds since 1970");
  }
  request.generated = rfc3339_utc(*now);
  return run_trapped(platform, request.output, {.failure_line = false},
                     [&] { return list_sequence(platform, request, node_lists, history, *now); });
}

}  // namespace quorvane
