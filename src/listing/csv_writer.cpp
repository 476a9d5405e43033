// The CSV format's writer: the header line, then each area's rows (table_formats.h).
#include "listing/table_formats.h"
#include "listing/table_writer.h"

namespace quorvane {

std::unique_ptr<ListWriter> make_csv_writer(const WriterContext& context) {
  return make_table_writer(context, csv_header, append_csv_rows);
}

}  // namespace quorvane
