#include "driver/trap.h"

#include <exception>
#include <new>

#include "report/line_writers.h"

namespace quorvane {
namespace {

// "Error  53  at Address  330 ", as one console line.
void show_failure_line(Platform& platform, const Failure& failure) {
  ConsoleLines(platform)
      .text("Error ")
      .number(failure.code)
      .text(" at Address ")
      .number(static_cast<double>(failure.location))
      .end();
}

int tell(Platform& platform, std::string_view argument, const TrapStyle& style,
         const Failure& failure) {
  if (style.on_failure) style.on_failure(failure);
  if (style.failure_line) {
    try {
      show_failure_line(platform, failure);
    } catch (const Failure&) {  // standard output that fails now: the diagnostic still tells
    }
    flush_console_quietly(platform);  // the failure line before the diagnostic, on one terminal
  }
  RunProgress progress = style.progress ? style.progress() : RunProgress{};
  platform.error_line(masked_controls(failure_diagnostic(failure, argument, platform, progress),
                                      platform.utf8_locale()));
  return failure.code;
}

}  // namespace

void flush_console_quietly(Platform& platform) {
  try {
    platform.console().flush();
  } catch (const Failure&) {  // the failure being told, or the run's status, comes first
  }
}

int run_trapped(Platform& platform, std::string_view argument, const TrapStyle& style,
                const std::function<int()>& sequence) {
  try {  // the stop key may end the telling of a failure too, at its console line
    try {
      return sequence();
    } catch (const Failure& failure) {  // files are closed by now
      return tell(platform, argument, style, failure);
    } catch (const std::bad_alloc&) {
      return tell(platform, argument, style, {code::kOutOfMemory, Location::kTakeMemory});
    } catch (const std::exception&) {
      return tell(platform, argument, style, {code::kOtherError, Location::kInternal});
    }
  } catch (const Stopped&) {
    return kStoppedStatus;
  }
}

}  // namespace quorvane
