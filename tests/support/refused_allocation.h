// A switch in this test program's operator new, for tests of what a refused allocation leaves
// behind: off until a test turns it on, it then lets a given number of allocations through
// and refuses the next one with std::bad_alloc (in every form of operator new but the
// aligned ones, which nothing here uses).
#pragma once

namespace quorvane::testing {

/// Refuses the allocation that follows the next `n`; a negative `n` turns the switch off.
void refuse_allocation_after(int n);

/// True once the allocation that refuse_allocation_after() asked for has been refused.
bool allocation_refused();

}  // namespace quorvane::testing
