// The post scan: every header record of the area in file order, each post's origin key
// formed and counted in the system table.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"
#include "platform/threads.h"
#include "scan/limits.h"
#include "scan/tally.h"
#include "scan/text_store.h"

namespace quorvane {

/// The number of records in a header file of `length` bytes: the whole records, plus one for
/// a final piece of 91 bytes or more. In the classic run failure 6 from 5,930,918 bytes on
/// (more than 32,767).
std::uint64_t record_count(std::uint64_t length, Limits limits = Limits::kClassic);

/// What the scan may use besides its files.
struct ScanHelpers {
  /// Where the threads that read texts ahead come from (as many as there are spare
  /// processors, up to 4); none when not given.
  Threads* threads = nullptr;
  /// Asked every 65,536 records, when given: true ends the scan there with Stopped (a list
  /// run's stop key; the classic run stops at its console output instead).
  std::function<bool()> stop_requested{};
};

/// Where a scan counts its posts: network posts in `network`, gateway posts in `gateway`. The
/// classic run counts both in one table; a list run keeps them apart, so that a gateway key
/// equal to a network one (a poster who typed "@ 1500 Fido") is a system of its own.
struct Tallies {
  Tally& network;
  Tally& gateway;
};

/// Reads every record of `header` and, for gateway posts, the first line of the text from
/// `text`, and counts each post's origin key in `tallies`, within `limits` (the record count's).
void scan_posts(File& header, File& text, TextStore& store, Tallies tallies, Limits limits,
                const ScanHelpers& helpers = {});

/// The classic run's scan: every post counted in `tally`, within the classic limits.
inline void scan_posts(File& header, File& text, TextStore& store, Tally& tally,
                       const ScanHelpers& helpers = {}) {
  scan_posts(header, text, store, {tally, tally}, Limits::kClassic, helpers);
}

}  // namespace quorvane
