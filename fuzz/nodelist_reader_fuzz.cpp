// Fuzzes the nodelist reader with any bytes as a nodelist (list_reading.h), and holds that
// every entry it gives has its commas' fields and blanks for underscores, and that the list
// cut into pieces by a first pass and read piece by piece gives what one reader gives.
#include "list_reading.h"
#include "nodelist/list_check.h"
#include "nodelist/nodelist_pieces.h"
#include "nodelist/nodelist_reader.h"

namespace quorvane::fuzz {
namespace {

// The check value of a whole list, as the run works it out beside the pieces.
std::uint16_t crc_of(std::string_view list) {
  RunningCheck check;
  check.feed(list);
  return check.value();
}

// Reads `list` in `count` pieces as a run reads a large nodelist.
ListSummary read_in_pieces(Directory& directory, std::string_view list, unsigned count) {
  NodelistPieces first_pass(list.size(), count);
  first_pass.feed(list);
  first_pass.finish();
  const std::vector<NodelistPiece>& pieces = first_pass.pieces();
  std::vector<ListSummary> summaries;
  std::vector<HeldEntries> held(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    NodelistReader reader(directory, pieces[i].walk, &held[i]);
    reader.start_at(pieces[i].first_line);
    reader.check_apart();
    const std::uint64_t end = i + 1 < pieces.size() ? pieces[i + 1].offset : list.size();
    reader.feed(list.substr(pieces[i].offset, end - pieces[i].offset));
    summaries.push_back(reader.finish(crc_of(list)));
  }
  return hand_over_pieces(directory, summaries, held);
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  static const std::vector<fuzz::Wanted> wanted = fuzz::small_addresses();
  const auto make = [](Directory& d) { return std::make_unique<NodelistReader>(d); };
  const std::string_view input = fuzz::bytes(data, size);
  fuzz::check_list_reading(input, make, wanted);
  Directory directory;
  const ListSummary whole = fuzz::read_list(directory, make, input, 4096, wanted);
  for (const fuzz::Wanted& w : wanted) {
    if (const ListEntry* entry = directory.look_up_fido_key(w.key).entry) {
      for (const std::string* field : {&entry->name, &entry->location, &entry->sysop}) {
        FUZZ_CHECK(field->find_first_of(",_\n") == std::string::npos);
      }
    }
  }
  Directory pieces;
  for (const fuzz::Wanted& w : wanted) pieces.want_fido_key(w.key);
  const unsigned count = size == 0 ? 1 : data[0] % 7 + 1;
  FUZZ_CHECK(fuzz::same(fuzz::read_in_pieces(pieces, input, count), whole));
  for (const fuzz::Wanted& w : wanted) {
    FUZZ_CHECK(fuzz::same(pieces.look_up_fido_key(w.key), directory.look_up_fido_key(w.key)));
  }
  return 0;
}
