#include "platform/threads.h"

#include <system_error>

namespace quorvane {
namespace {

class WindowsThreads : public Threads {
 public:
  std::thread start_thread(std::function<void()> task) override {
    try {
      return std::thread(std::move(task));
    } catch (const std::system_error&) {
      return std::thread();
    }
  }

  unsigned spare_processors() const override {
    unsigned all = std::thread::hardware_concurrency();
    return all > 1 ? all - 1 : 0;
  }
};

}  // namespace

Threads& system_threads() {
  static WindowsThreads threads;
  return threads;
}

}  // namespace quorvane
