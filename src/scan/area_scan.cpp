/*
 * Scans one area into two tallies, one for network posts and one for gateway posts, then flattens
 * both into a single AreaCount.
 */
#include "scan/area_scan.h"

#include <utility>

namespace quorvane {
namespace {

// Appends the systems of `tally` to `count`, each marked with how its posts came.
void take_systems(const Tally& tally, bool via_gateway, AreaCount& count) {
  for (std::size_t entry = 0; entry < tally.size(); ++entry) {
    // The tallies and their store are local to count_area, so the result takes its own copy of the
    // key.
    count.systems.push_back({std::string(tally.key(entry)), via_gateway, tally.posts(entry)});
    count.posts += tally.posts(entry);
  }
}

}  // namespace

AreaCount count_area(File& header, File& text, std::string area, const ScanHelpers& helpers) {
  TextStore store(Limits::kNone);
  Tally network(store, Limits::kNone);
  Tally gateway(store, Limits::kNone);
  scan_posts(header, text, store, {network, gateway}, Limits::kNone, helpers);
  AreaCount count;
  count.area = std::move(area);
  count.systems.reserve(network.size() + gateway.size());
  // Network systems go first, the order that AreaCount promises.
  take_systems(network, false, count);
  take_systems(gateway, true, count);
  return count;
}

}  // namespace quorvane
