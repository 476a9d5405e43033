// quorvane NAME.DAT: lists the systems that post to a message area, and how often.
#include <new>
#include <span>

#include "driver/argument.h"
#include "driver/run.h"
#include "platform/failure.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  if (!quorvane::open_standard_streams()) return quorvane::code::kOtherError;
  // The run turns every failure into its failure line; what could still come out of the
  // start-up or of the trap itself ends the run with its code alone.
  try {
    std::unique_ptr<quorvane::Platform> platform = quorvane::make_system_platform();
    std::span<const char* const> words(argv + 1, argc > 0 ? argc - 1 : 0);
    int status = quorvane::run(*platform, quorvane::command_argument(words));
    if (status == quorvane::kStoppedStatus) {
      platform.reset();
      quorvane::end_by_stop_key();
    }
    return status;
  } catch (const std::bad_alloc&) {
    return quorvane::code::kOutOfMemory;
  } catch (...) {
    return quorvane::code::kOtherError;
  }
}
