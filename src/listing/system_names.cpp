/*
 * Makes an area's rows with list_area(), then, when names are given, fills in each row's identity
 * in place.
 */
#include "listing/system_names.h"

namespace quorvane {

ListedArea named_area(const AreaCount& count, const SystemNames* names, const RowChoice& choice) {
  ListedArea listed = list_area(count, choice);
  if (names != nullptr) {
    for (ListedSystem& system : listed.systems) system.identity = names->identity(system);
  }
  return listed;
}

}  // namespace quorvane
