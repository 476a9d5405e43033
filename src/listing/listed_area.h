// One area as the list formats show it: the argument that named it, its number of posts,
// and its systems' rows, by default one per key in the classic order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "listing/listed_system.h"
#include "listing/row_choice.h"
#include "scan/area_count.h"

namespace quorvane {

struct ListedArea {
  std::string area;
  std::uint64_t posts = 0;
  std::vector<ListedSystem> systems;
  /// With a history: the time of the area's previous recorded run (RFC 3339), none if it has
  /// none.
  std::optional<std::string> previous_run{};
};

/// The rows of `count` as `choice` asks: one for each of its systems, or for each address
/// (systems_by_address()), in the classic order (classic_order()) or most posts first.
ListedArea list_area(const AreaCount& count, const RowChoice& choice = {});

/// list_area() of each area, in the order given.
std::vector<ListedArea> list_areas(std::span<const AreaCount> counts);

}  // namespace quorvane
