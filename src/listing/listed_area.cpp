/*
 * Turns an area's tallied systems into ordered rows, joining them by address first when asked.
 */
#include "listing/listed_area.h"

#include "listing/area_rows.h"

namespace quorvane {

ListedArea list_area(const AreaCount& count, const RowChoice& choice) {
  ListedArea listed{.area = count.area, .posts = count.posts, .systems = {}};
  std::vector<TalliedSystem> joined;
  if (choice.by == RowsBy::kAddress) joined = systems_by_address(count.systems);
  // Both operands are lvalues, so the reference binds without copying the per-key systems.
  const std::vector<TalliedSystem>& systems =
      choice.by == RowsBy::kAddress ? joined : count.systems;
  listed.systems.reserve(systems.size());
  // The indices refer to the vector chosen above, which after joining may not match count.systems.
  for (std::size_t i : row_order(systems, choice.order)) {
    listed.systems.push_back(listed_system(systems[i]));
  }
  return listed;
}

std::vector<ListedArea> list_areas(std::span<const AreaCount> counts) {
  std::vector<ListedArea> listed;
  listed.reserve(counts.size());
  for (const AreaCount& count : counts) listed.push_back(list_area(count));
  return listed;
}

}  // namespace quorvane
