// Memory that a run frees, kept for its next allocations rather than handed back to the system
// at once: a list run makes and frees the same tables for every area it reads, and each page
// handed back is a page fault (and a page zeroed) when the next area takes it again
// (bench/README.md, "Freed memory kept").
#pragma once

namespace quorvane {

/// From now on, freed memory stays with the process for reuse, up to the largest amount held
/// at one time (on POSIX by the C library's allocator: no trimming of the heap's top, and
/// blocks of up to 32 MB from the heap rather than mappings of their own, and each heap made
/// 16 MB larger than asked, so that its growth seldom changes the process's mappings); nothing
/// elsewhere.
void keep_freed_memory();

/// Hands the freed memory that is kept back to the system (on POSIX the C library's heaps'
/// free pages, wherever they lie); for the rare moment when much was freed that is not to be
/// taken again, as the keys a list writer gives up while the part made of them grows.
void give_back_freed_memory();

}  // namespace quorvane
