/*
 * Expands the site list into one static table, so the returned span stays valid after the call.
 */
#include "platform/sites.h"

namespace quorvane {

std::span<const SiteInfo> all_sites() {
  static constexpr SiteInfo kSites[] = {
#define QUORVANE_SITE_INFO(name, number, what) {Site::name, #name, what},
      QUORVANE_SITES(QUORVANE_SITE_INFO)
#undef QUORVANE_SITE_INFO
  };
  return kSites;
}

}  // namespace quorvane
