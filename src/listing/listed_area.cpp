/*
 * Turns tallied areas into list rows: the areas keep their order, while the systems of each are
 * taken in the classic order, given as indexes into `count.systems`, and converted by
 * listed_system().
 */
#include "listing/listed_area.h"

#include "listing/classic_order.h"

namespace quorvane {

ListedArea list_area(const AreaCount& count) {
  ListedArea listed{.area = count.area, .posts = count.posts, .systems = {}};
  listed.systems.reserve(count.systems.size());
  for (std::size_t i : classic_order(count.systems)) {
    listed.systems.push_back(listed_system(count.systems[i]));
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
