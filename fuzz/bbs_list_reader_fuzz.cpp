// Fuzzes the BBS list reader with any bytes as a BBS list (list_reading.h); a name held never
// holds the double quote that ends it.
#include "list_reading.h"
#include "nodelist/bbs_list_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  static const std::vector<fuzz::Wanted> wanted = [] {
    std::vector<fuzz::Wanted> nodes;
    for (int node = 0; node <= 20; ++node) nodes.push_back({"", Network::kWwivLink, double(node)});
    return nodes;
  }();
  const auto make = [](Directory& d) {
    return std::make_unique<BbsListReader>(d, Network::kWwivLink);
  };
  const std::string_view input = fuzz::bytes(data, size);
  fuzz::check_list_reading(input, make, wanted);
  Directory directory;
  fuzz::read_list(directory, make, input, 4096, wanted);
  for (const fuzz::Wanted& w : wanted) {
    if (const ListEntry* entry = directory.look_up_node(w.network, w.node).entry) {
      FUZZ_CHECK(entry->name.find('"') == std::string::npos);
    }
  }
  return 0;
}
