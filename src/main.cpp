// quorvane NAME.DAT: lists the systems that post to a message area, and how often.
#include <cstdlib>
#include <new>
#include <span>

#include "core/failure.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "platform/system_platform.h"

namespace {

// Memory held back from the start and given up at the first refused allocation, so that
// the std::bad_alloc can be thrown and the failure line shown: with no memory at all left,
// throwing it would end the process by std::terminate instead.
constexpr std::size_t kReserveSize = std::size_t{256} << 10;
void* g_reserve = nullptr;

void give_up_reserve() {
  std::free(g_reserve);
  g_reserve = nullptr;
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

int main(int argc, char** argv) {
  if (!quorvane::open_standard_streams()) return quorvane::code::kOtherError;
  g_reserve = std::malloc(kReserveSize);
  if (g_reserve == nullptr) return quorvane::code::kOutOfMemory;  // out of memory from the start
  std::set_new_handler(give_up_reserve);
  // The run turns every failure into its failure line; what could still come out of the
  // start-up or of the trap itself ends the run with its code alone.
  try {
    std::unique_ptr<quorvane::Platform> platform = quorvane::make_system_platform();
    std::span<const char* const> words(argv + 1, argc > 0 ? argc - 1 : 0);
    int status = quorvane::run_command_line(*platform, words);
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
