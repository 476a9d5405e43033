// The report format's writer: the one area's report file bytes (report_list()).
#include "listing/list_writer.h"
#include "listing/report_list.h"

namespace quorvane {
namespace {

// Each area's part is a complete report with its own banner, so start() and end() add nothing.
class ReportWriter : public ListWriter {
 public:
  explicit ReportWriter(const WriterContext& context)
      : names_(context.names), order_(context.order.value_or(RowOrder::kClassic)) {}
  std::string start() const override { return {}; }
  std::string area_part(std::size_t, const AreaCount& count) const override {
    // Without names an empty function is passed, which report_list() tests for and skips; the
    // lambda below would call through the null pointer.
    if (names_ == nullptr) return report_list(count, {}, order_);
    return report_list(
        count, [this](std::string_view key) { return names_->report_suffix(key); }, order_);
  }
  std::string end(std::size_t) const override { return {}; }

 private:
  // Not owned: it must outlive the writer, which asks it for every line's suffix.
  const SystemNames* names_;
  const RowOrder order_;
};

}  // namespace

std::unique_ptr<ListWriter> make_report_writer(const WriterContext& context) {
  return std::make_unique<ReportWriter>(context);
}

}  // namespace quorvane
