// The failure trap of every run: whatever ends a run early becomes its exit status, told
// once. A Failure's code is the status, with its diagnostic on standard error; the stop key
// is 130; memory that runs out is failure 7 at 900, and anything else thrown 51 at 901.
#pragma once

#include <functional>
#include <string_view>

#include "core/failure.h"
#include "driver/diagnostic.h"
#include "platform/platform.h"

namespace quorvane {

inline constexpr int kCompleteStatus = 0;
inline constexpr int kUsageStatus = 2;
inline constexpr int kStoppedStatus = 130;
/// A list run told to keep going (-k) that wrote its list without an area or node list that
/// could not be read.
inline constexpr int kListedWithFailuresStatus = 3;

/// How a run tells a failure besides its diagnostic.
struct TrapStyle {
  /// The console's failure line ("Error 53 at Address 110") before the diagnostic, as the
  /// classic run shows it; a list run writes nothing but its list to standard output.
  bool failure_line = true;
  /// Done first for every failure (the classic run gives back the room of its work files
  /// when the disk is full).
  std::function<void(const Failure&)> on_failure{};
  /// How far the run had come, for the words of the failures that tell it.
  std::function<RunProgress()> progress{};
};

/// Runs `sequence` and gives its exit status: its own when it ends, or that of what ended
/// it, told in `style`, the diagnostic naming the failure's own file or the one its location
/// concerns for a run on `argument`.
int run_trapped(Platform& platform, std::string_view argument, const TrapStyle& style,
                const std::function<int()>& sequence);

/// Hands the console's output to the device, a failure of standard output dropped: for the
/// end of a run whose status is already known.
void flush_console_quietly(Platform& platform);

}  // namespace quorvane
