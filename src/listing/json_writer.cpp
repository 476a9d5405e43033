// The JSON format's writer: the document's start, each area's object, and its end with the
// totals of the areas whose parts were made and the node lists read (json_list.h).
#include "listing/json_list.h"
#include "listing/list_history.h"
#include "listing/list_writer.h"

namespace quorvane {
namespace {

class JsonWriter : public ListWriter {
 public:
  explicit JsonWriter(const WriterContext& context)
      : context_(context),
        columns_{.identity = context.names != nullptr, .history = context.history != nullptr},
        form_{.compact = context.compact, .generated = context.generated} {}
  std::string start() const override { return json_start(form_); }
  std::string area_part(std::size_t index, const AreaCount& count) const override {
    std::string part;
    ListedArea area =
        named_area(count, context_.names,
                   {.by = context_.by, .order = context_.order.value_or(RowOrder::kClassic)});
    // The totals count the systems that post, not those of the history that no longer do.
    AreaSystems systems = area_systems(area);
    const std::vector<NetworkTotal> networks = network_totals(area, systems);
    if (context_.history != nullptr) add_history(area, (*context_.history)[index]);
    append_json_area(part, index, area, networks, context_.glyphs, columns_, form_);
    totals_.add(area.posts, std::move(systems));
    return part;
  }
  std::string failed_area_part(std::size_t index, std::string_view area,
                               const Failure& failure) const override {
    std::string part;
    append_json_failed_area(part, index, area, failure, context_.glyphs, form_);
    return part;
  }
  std::string end(std::size_t areas) const override {
    const ListTotals totals = totals_.totals();
    if (context_.names == nullptr)
      return json_end(areas, totals, context_.glyphs, columns_, {}, form_);
    return json_end(areas, totals, context_.glyphs, columns_, context_.names->lists_read(), form_);
  }

 private:
  const WriterContext context_;
  const ListColumns columns_;
  const JsonForm form_;
  // The areas' parts are made on several threads at once; the end tells what they held.
  mutable TotalsTally totals_;
};

}  // namespace

std::unique_ptr<ListWriter> make_json_writer(const WriterContext& context) {
  return std::make_unique<JsonWriter>(context);
}

}  // namespace quorvane
