// A list's bytes, made by the writer of its format: the list's start, one part per area in
// the order given, and its end. Parts are made from the areas' counts, several at once on as
// many threads, and written in turn between the start and the end.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "core/failure.h"
#include "history/area_since.h"
#include "listing/list_format.h"
#include "listing/row_choice.h"
#include "listing/system_names.h"
#include "scan/area_count.h"

namespace quorvane {

class ListWriter {
 public:
  virtual ~ListWriter() = default;
  /// The bytes before the first area's part (the tables' header line).
  virtual std::string start() const = 0;
  /// The part of the area whose count is `count`, the `index`th of the list (from 0). May be
  /// called for several areas at once.
  virtual std::string area_part(std::size_t index, const AreaCount& count) const = 0;
  /// area_part() of a count the caller needs no longer: a writer may give up its keys as
  /// their rows are made (the table formats do), so that the keys of an area stand in
  /// memory about once, not once in the count and again in the part.
  virtual std::string area_part_taking(std::size_t index, AreaCount&& count) const {
    return area_part(index, count);
  }
  /// The part of the area `area` (as given), the `index`th of the list, that could not be
  /// read (a list run told to keep going): none in the table formats, whose list holds no
  /// row of it, and the report's; json's an object with the failure.
  virtual std::string failed_area_part(std::size_t index, std::string_view area,
                                       const Failure& failure) const {
    (void)index, (void)area, (void)failure;
    return {};
  }
  /// The bytes after the parts of `areas` areas.
  virtual std::string end(std::size_t areas) const = 0;
  /// end()'s bytes handed to `write` in pieces, in turn: a writer whose end is long (the html
  /// page's index and its table of systems across areas) gives it a piece at a time, so that
  /// the end need not stand in memory whole beside what it is made from.
  virtual void end_in_pieces(std::size_t areas,
                             const std::function<void(std::string&&)>& write) const {
    write(end(areas));
  }
};

/// What a writer makes its list with.
struct WriterContext {
  /// The glyphs that stand for the bytes of keys and names that are not printable ASCII.
  const Cp437Glyphs& glyphs;
  /// The run's node lists: with them, the list tells who each system is (report lines gain
  /// names; tsv and csv the columns name, location, sysop and status; json those fields and
  /// the array "lists"). None without node lists.
  const SystemNames* names = nullptr;
  /// The run's time (RFC 3339, UTC), for the formats that tell it (json's "generated").
  std::string generated{};
  /// json on one line without blanks.
  bool compact = false;
  /// The html page's title and heading; none for "Systems posting to N areas".
  std::optional<std::string> title{};
  /// How many areas the list has (the html page's default title, written at its start).
  std::size_t areas = 0;
  /// Hands the memory freed so far back to the system, once a writer has given up many
  /// megabytes of keys; none: nothing is handed back.
  void (*give_back_memory)() = nullptr;
  /// With --history: each area's history, by the area's index in the list (the entry of an
  /// area is made before its part is asked for); every list then shows it (list_history.h).
  const std::vector<AreaSince>* history = nullptr;
  /// One row per key, or per address (--by); not for the report, whose lines are the keys'.
  RowsBy by = RowsBy::kKey;
  /// The rows' order (--sort); none for the format's own: posts for html, classic otherwise.
  std::optional<RowOrder> order{};
};

/// The writer of `format`; `context` must outlive it.
std::unique_ptr<ListWriter> make_list_writer(ListFormat format, const WriterContext& context);

// Each format's writer, in its own file.
#define QUORVANE_DECLARE_WRITER(id, name, several) \
  std::unique_ptr<ListWriter> make_##name##_writer(const WriterContext& context);
QUORVANE_LIST_FORMATS(QUORVANE_DECLARE_WRITER)
#undef QUORVANE_DECLARE_WRITER

}  // namespace quorvane
