// The TSV format's writer: the header line, then each area's rows (table_formats.h).
#include "listing/table_formats.h"
#include "listing/table_writer.h"

namespace quorvane {

std::unique_ptr<ListWriter> make_tsv_writer(const WriterContext& context) {
  return make_table_writer(context, tsv_header, append_tsv_rows);
}

}  // namespace quorvane
