#include "core/sites.h"

namespace quorvane {

std::span<const SiteInfo> all_sites() {
  static constexpr SiteInfo kSites[] = {
#define QUORVANE_SITE_INFO(name, number, concerns, what) {Site::name, #name, concerns, what},
      QUORVANE_SITES(QUORVANE_SITE_INFO)
#undef QUORVANE_SITE_INFO
  };
  return kSites;
}

const SiteInfo& site_info(Site site) {
  for (const SiteInfo& info : all_sites()) {
    if (info.site == site) return info;
  }
  return all_sites().front();  // every Site is in the list: the enumeration is made from it
}

}  // namespace quorvane
