// The kernel's word on the process's memory: which pages it has never had, so that
// the machine's memory is not written where it reads as zero already.
#pragma once
#include <cstddef>

// For count 4 KB pages from first (on a page boundary): untouched[i] when page i is
// neither in memory nor swapped out, so that it reads as zero and the process has
// never written it. False when the kernel does not say (another system, no /proc,
// pages of another size).
bool process_pages_untouched(const void* first, size_t count, bool* untouched);
