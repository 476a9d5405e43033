#include "listing/table_writer.h"

namespace quorvane {
namespace {

class TableWriter : public ListWriter {
 public:
  TableWriter(const WriterContext& context, TableHeader header, TableRows rows)
      : context_(context),
        columns_{.identity = context.names != nullptr},
        header_(header),
        rows_(rows) {}
  std::string start() const override { return header_(columns_); }
  std::string area_part(std::size_t, const AreaCount& count) const override {
    std::string part;
    rows_(part, named_area(count, context_.names), context_.glyphs, columns_);
    return part;
  }
  std::string end(std::size_t) const override { return {}; }

 private:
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
