#include "core/locations.h"

namespace quorvane {

std::span<const LocationInfo> all_locations() {
  static constexpr LocationInfo kLocations[] = {
#define QUORVANE_SITE_INFO(name, number, concerns, what) {Location::name, #name, concerns, what},
      QUORVANE_LOCATIONS(QUORVANE_SITE_INFO)
#undef QUORVANE_SITE_INFO
  };
  return kLocations;
}

const LocationInfo& location_info(Location location) {
  for (const LocationInfo& info : all_locations()) {
    if (info.location == location) return info;
  }
  return all_locations().front();  // every Location is in the list: the enumeration is made from it
}

}  // namespace quorvane
