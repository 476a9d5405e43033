#include "listing/table_writer.h"

#include <vector>

#include "listing/area_rows.h"
#include "listing/list_history.h"
#include "listing/system_names.h"

namespace quorvane {
namespace {

// How many bytes of keys the rows made at once hold: an area's rows are made a few at a time
// and then given up, so that a part of an area with gigabytes of keys holds the keys once in
// the area's count and once in its text, not a third time in rows.
constexpr std::size_t kRowKeyBytes = std::size_t{16} << 20;

// Room for the lines of `count`: each key once, the area's name and the other fields; a part
// reserved so is written without growing (and copying) itself, unless glyphs make it longer.
std::size_t part_room(const AreaCount& count) {
  std::size_t room = 0;
  for (const TalliedSystem& system : count.systems) room += system.key.size();
  return room + count.systems.size() * (count.area.size() + 48);
}

// Gives up the keys of the systems order[first] .. order[end - 1], whose rows are made, and,
// when they held as much as a batch of rows does, the memory they took, so that the part
// grows into pages the keys no longer hold.
void give_up_keys(const WriterContext& context, AreaCount& count,
                  const std::vector<std::size_t>& order, std::size_t first, std::size_t end,
                  std::size_t bytes) {
  for (std::size_t i = first; i < end; ++i) std::string().swap(count.systems[order[i]].key);
  if (bytes >= kRowKeyBytes && context.give_back_memory != nullptr) context.give_back_memory();
}

class TableWriter : public ListWriter {
 public:
  TableWriter(const WriterContext& context, TableHeader header, TableRows rows)
      : context_(context),
        columns_{.identity = context.names != nullptr, .history = context.history != nullptr},
        header_(header),
        rows_(rows) {}
  std::string start() const override { return header_(columns_); }
  std::string area_part(std::size_t index, const AreaCount& count) const override {
    return part_of(index, count, nullptr);
  }
  std::string area_part_taking(std::size_t index, AreaCount&& count) const override {
    return part_of(index, count, &count);
  }
  std::string end(std::size_t) const override { return {}; }

 private:
  // The rows of `count`, a few at a time; with `spent` (the same count, no longer needed),
  // each batch's keys given up once its rows are made (bench/README.md, "Keys given up as
  // their rows are made").
  std::string part_of(std::size_t index, const AreaCount& count, AreaCount* spent) const {
    const AreaSince* since = context_.history != nullptr ? &(*context_.history)[index] : nullptr;
    std::string part;
    part.reserve(part_room(count));
    const bool by_address = context_.by == RowsBy::kAddress;
    std::vector<TalliedSystem> joined;
    if (by_address) {
      joined = systems_by_address(count.systems);
      // The joined systems hold their own keys: the count's are given up at once.
      if (spent != nullptr) {
        for (TalliedSystem& system : spent->systems) std::string().swap(system.key);
      }
    }
    const std::vector<TalliedSystem>& systems = by_address ? joined : count.systems;
    const std::vector<std::size_t> order =
        row_order(systems, context_.order.value_or(RowOrder::kClassic));
    ListedArea rows{.area = count.area, .posts = count.posts, .systems = {}};
    for (std::size_t next = 0; next < order.size();) {
      rows.systems.clear();
      const std::size_t first = next;
      std::size_t bytes = 0;
      for (; next < order.size() && bytes < kRowKeyBytes; ++next) {
        const TalliedSystem& system = systems[order[next]];
        rows.systems.push_back(listed_system(system));
        if (context_.names != nullptr)
          rows.systems.back().identity = context_.names->identity(rows.systems.back());
        bytes += system.key.size() + 1;
      }
      if (since != nullptr) mark_since(rows.systems, *since);
      rows_(part, rows, context_.glyphs, columns_);
      if (spent != nullptr && !by_address)
        give_up_keys(context_, *spent, order, first, next, bytes);
    }
    if (order.empty()) rows_(part, rows, context_.glyphs, columns_);
    if (since != nullptr && !since->gone.empty()) {
      rows.systems = gone_rows(*since);
      rows_(part, rows, context_.glyphs, columns_);
    }
    return part;
  }

  const WriterContext context_;
  const ListColumns columns_;
  const TableHeader header_;
  const TableRows rows_;
};

}  // namespace

std::unique_ptr<ListWriter> make_table_writer(const WriterContext& context, TableHeader header,
                                              TableRows rows) {
  return std::make_unique<TableWriter>(context, header, rows);
}

}  // namespace quorvane
