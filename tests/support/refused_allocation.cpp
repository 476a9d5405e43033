#include "support/refused_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace quorvane::testing {
namespace {

std::atomic<int> g_allowed{-1};  // allocations still let through; negative: the switch is off
std::atomic<bool> g_refused{false};

}  // namespace

void refuse_allocation_after(int n) {
  g_refused = false;
  g_allowed = n;
}

bool allocation_refused() {
  return g_refused;
}

}  // namespace quorvane::testing

void* operator new(std::size_t size) {
  using namespace quorvane::testing;
  if (g_allowed.load(std::memory_order_relaxed) >= 0 && g_allowed.fetch_sub(1) == 0) {
    g_allowed = -1;
    g_refused = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
