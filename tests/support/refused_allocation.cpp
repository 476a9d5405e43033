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

// The other forms go through the two above, so that whatever form allocates, the matching
// form frees what it allocated from the same heap (under AddressSanitizer, a form left out
// would be the sanitizer's own, and its blocks freed here a mismatch): std::stable_sort's
// buffer comes from the nothrow form, and arrays from the array forms.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new[](std::size_t size) {
  return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return ::operator new(size, nothrow);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

void operator delete[](void* p) noexcept {
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
