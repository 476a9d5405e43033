// Fuzzes the nodelist reader with any bytes as a nodelist (list_reading.h), and holds that
// every entry it gives has its commas' fields and blanks for underscores.
#include "list_reading.h"
#include "nodelist/nodelist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  static const std::vector<fuzz::Wanted> wanted = fuzz::small_addresses();
  const std::string_view input = fuzz::bytes(data, size);
  fuzz::check_list_reading(
      input, [](Directory& d) { return std::make_unique<NodelistReader>(d); }, wanted);
  Directory directory;
  fuzz::read_list(
      directory, [](Directory& d) { return std::make_unique<NodelistReader>(d); }, input, 4096,
      wanted);
  for (const fuzz::Wanted& w : wanted) {
    if (const ListEntry* entry = directory.look_up_fido_key(w.key).entry) {
      for (const std::string* field : {&entry->name, &entry->location, &entry->sysop}) {
        FUZZ_CHECK(field->find_first_of(",_\n") == std::string::npos);
      }
    }
  }
  return 0;
}
