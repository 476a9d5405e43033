// What the lists tell of one system, and what reading one list came to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/network.h"

namespace quorvane {

/// The status words of a lookup.
namespace status {
inline constexpr std::string_view kListed = "listed";
inline constexpr std::string_view kPointOfBoss = "point of boss";
inline constexpr std::string_view kUnlisted = "unlisted";
inline constexpr std::string_view kNotAnAddress = "not an address";
}  // namespace status

/// One system as a list holds it, in the list's bytes (a nodelist's underscores made blanks);
/// fields the list does not give are empty. `status` is kListed or the keyword's word ("pvt",
/// "hold", "down", "hub", "host", "region", "zone").
struct ListEntry {
  std::string name{};
  std::string location{};
  std::string sysop{};
  std::string phone{};
  std::string_view status = status::kListed;
};

/// `NAME, LOCATION`, or `NAME` alone when the location is empty (the location alone when the
/// name is).
std::string name_and_location(const ListEntry& entry);

enum class ListKind { kNodelist, kPointlist, kBbsList };

/// The word for a list of `kind`: "nodelist", "pointlist" or "bbslist" (json's "kind").
std::string_view list_kind_word(ListKind kind);

/// The network with 16-bit node numbers, whose BBS lists are read, named `name`
/// ("VirtualNET", "WWIVnet", "WWIVlink"), letter case ignored.
std::optional<Network> network_named(std::string_view name);

enum class CheckValue { kNone, kMatched, kWrong };

/// One list as read: its day number and check value (nodelists, and pointlists that carry
/// them), how many of its data lines did not parse and the first one's line number, and how
/// many of its entries it held for the lookup.
struct ListSummary {
  ListKind kind = ListKind::kNodelist;
  std::optional<int> day_number;
  CheckValue check = CheckValue::kNone;
  std::uint64_t skipped_lines = 0;
  std::uint64_t first_skipped_line = 0;  // 0 when none was skipped
  std::uint64_t entries_held = 0;
  std::uint64_t entries_read = 0;  // the list's entries that parsed, wanted or not
};

}  // namespace quorvane
