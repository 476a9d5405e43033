#include "scan/area_scan.h"

#include <utility>

namespace quorvane {
namespace {

// Appends the systems of `tally` to `count`, each marked with how its posts came; the tally
// gives its keys' memory back as they are copied, so the keys are not held twice.
void take_systems(Tally& tally, bool via_gateway, AreaCount& count) {
  tally.hand_over([&](std::string_view key, std::uint64_t posts) {
    count.systems.push_back({std::string(key), via_gateway, posts});
    count.posts += posts;
  });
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
