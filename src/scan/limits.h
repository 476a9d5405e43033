// The capacity limits of a scan: the classic run keeps the old program's three (32,767
// records, 5,000 systems of at most 32,767 posts, a 64 KB text store); a list run keeps none
// of them, and is bounded by memory alone.
#pragma once

namespace quorvane {

enum class Limits { kClassic, kNone };

}  // namespace quorvane
