// Fuzzes the Boss pointlist reader with any bytes as a pointlist (list_reading.h); a
// pointlist holds points only, never a node.
#include "list_reading.h"
#include "nodelist/pointlist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  static const std::vector<fuzz::Wanted> wanted = fuzz::small_addresses();
  const std::string_view input = fuzz::bytes(data, size);
  fuzz::check_list_reading(
      input, [](Directory& d) { return std::make_unique<PointlistReader>(d); }, wanted);
  Directory directory;
  fuzz::read_list(
      directory, [](Directory& d) { return std::make_unique<PointlistReader>(d); }, input, 4096,
      wanted);
  for (const fuzz::Wanted& w : wanted) {
    const Lookup lookup = directory.look_up_fido_key(w.key);
    if (w.key.ends_with(".0")) FUZZ_CHECK(lookup.entry == nullptr);
  }
  return 0;
}
