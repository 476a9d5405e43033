// The CSV format's writer: the header line, then each area's rows (table_formats.h).
#include "listing/list_writer.h"
#include "listing/table_formats.h"

namespace quorvane {
namespace {

class CsvWriter : public ListWriter {
 public:
  explicit CsvWriter(const WriterContext& context)
      : context_(context), columns_{.identity = context.names != nullptr} {}
  std::string start() const override { return csv_header(columns_); }
  std::string area_part(std::size_t, const AreaCount& count) const override {
    std::string rows;
    append_csv_rows(rows, named_area(count, context_.names), context_.glyphs, columns_);
    return rows;
  }
  std::string end(std::size_t) const override { return {}; }

 private:
  const WriterContext context_;
  const ListColumns columns_;
};

}  // namespace

std::unique_ptr<ListWriter> make_csv_writer(const WriterContext& context) {
  return std::make_unique<CsvWriter>(context);
}

}  // namespace quorvane
