// What the list readers' fuzzers check, for any bytes: the list read in pieces of a size
// the input chooses gives the same summary and the same lookups as read whole; no more
// entries are held than systems were wanted; the skipped lines' count and first number lie
// within the list's lines; no field held is longer than a line may be.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/directory.h"
#include "nodelist/list_reader.h"
#include "property.h"

namespace quorvane::fuzz {

/// A system the fuzzer wants looked up: a key of a gateway post, or a node of a network.
struct Wanted {
  std::string key;
  Network network = Network::kVirtualNet;
  double node = -1;  // -1: `key` is a gateway key
};

inline Lookup look_up(const Directory& directory, const Wanted& wanted) {
  return wanted.node < 0 ? directory.look_up_fido_key(wanted.key)
                         : directory.look_up_node(wanted.network, wanted.node);
}

inline bool same(const ListSummary& a, const ListSummary& b) {
  return a.kind == b.kind && a.day_number == b.day_number && a.check == b.check &&
         a.skipped_lines == b.skipped_lines && a.first_skipped_line == b.first_skipped_line &&
         a.entries_held == b.entries_held;
}

inline bool same(const Lookup& a, const Lookup& b) {
  if (a.status != b.status || (a.entry == nullptr) != (b.entry == nullptr)) return false;
  return a.entry == nullptr ||
         (a.entry->name == b.entry->name && a.entry->location == b.entry->location &&
          a.entry->sysop == b.entry->sysop && a.entry->phone == b.entry->phone);
}

using MakeReader = std::function<std::unique_ptr<ListReader>(Directory&)>;

/// Reads `list` in pieces of `piece` bytes with `wanted` wanted.
inline ListSummary read_list(Directory& directory, const MakeReader& make, std::string_view list,
                             std::size_t piece, const std::vector<Wanted>& wanted) {
  for (const Wanted& w : wanted) {
    w.node < 0 ? directory.want_fido_key(w.key) : directory.want_node(w.network, w.node);
  }
  std::unique_ptr<ListReader> reader = make(directory);
  for (std::size_t at = 0; at < list.size(); at += piece) reader->feed(list.substr(at, piece));
  return reader->finish();
}

/// The checks of the header comment, on an input whose first byte chooses the piece size.
inline void check_list_reading(std::string_view input, const MakeReader& make,
                               const std::vector<Wanted>& wanted) {
  if (input.empty()) return;
  const std::size_t piece = static_cast<unsigned char>(input[0]) % 64 + 1;
  const std::string_view list = input.substr(1);
  Directory whole, pieces;
  const ListSummary a = read_list(whole, make, list, list.size() + 1, wanted);
  const ListSummary b = read_list(pieces, make, list, piece, wanted);
  FUZZ_CHECK(same(a, b));
  const auto lines = static_cast<std::uint64_t>(std::count(list.begin(), list.end(), '\n')) + 1;
  FUZZ_CHECK(a.skipped_lines <= lines);
  FUZZ_CHECK((a.skipped_lines == 0) == (a.first_skipped_line == 0));
  FUZZ_CHECK(a.first_skipped_line <= lines);
  FUZZ_CHECK(a.entries_held <= wanted.size() * 2);  // a point wants its boss too
  for (const Wanted& w : wanted) {
    const Lookup lookup = look_up(whole, w);
    FUZZ_CHECK(same(lookup, look_up(pieces, w)));
    if (lookup.entry != nullptr) {
      FUZZ_CHECK(lookup.entry->name.size() <= ListReader::kMaxLineBytes);
      FUZZ_CHECK(lookup.entry->phone.size() <= ListReader::kMaxLineBytes);
    }
  }
}

/// Gateway keys of small addresses, the numbers a fuzzer reaches first.
inline std::vector<Wanted> small_addresses() {
  std::vector<Wanted> wanted;
  for (int zone = 1; zone <= 2; ++zone) {
    for (int net = 1; net <= 3; ++net) {
      for (int node = 0; node <= 3; ++node) {
        for (int point = 0; point <= 2; ++point) {
          wanted.push_back({std::to_string(zone) + ":" + std::to_string(net) + "/" +
                            std::to_string(node) + "." + std::to_string(point)});
        }
      }
    }
  }
  return wanted;
}

}  // namespace quorvane::fuzz
