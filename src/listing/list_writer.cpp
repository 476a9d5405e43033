/*
 * Picks a format's writer through a switch whose cases QUORVANE_LIST_FORMATS generates from its
 * entries.
 */
#include "listing/list_writer.h"

namespace quorvane {

std::unique_ptr<ListWriter> make_list_writer(ListFormat format, const WriterContext& context) {
  switch (format) {
#define QUORVANE_MAKE_WRITER(id, name, several) \
  case ListFormat::id:                          \
    return make_##name##_writer(context);
    QUORVANE_LIST_FORMATS(QUORVANE_MAKE_WRITER)
#undef QUORVANE_MAKE_WRITER
  }
  // Reached only when the value matches no generated case.
  return nullptr;
}

}  // namespace quorvane
