// quorvane NAME.DAT: lists the systems that post to a message area, and how often.
#include <span>

#include "driver/command_line.h"
#include "driver/run.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  std::unique_ptr<quorvane::Platform> platform = quorvane::make_system_platform();
  std::span<const char* const> words(argv + 1, argc > 0 ? argc - 1 : 0);
  int status = quorvane::run_command_line(*platform, words);
  if (status == quorvane::kStoppedStatus) quorvane::end_by_stop_key();
  return status;
}
