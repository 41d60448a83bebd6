// The process's pages from /proc/self/pagemap: one 64-bit word a page, bit 63 set
// when the page is in memory, bit 62 when it is swapped out.
#include "memory_pages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

bool process_pages_untouched(const void* first, size_t count, bool* untouched) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    constexpr size_t page_size = 4096;
    static const int map = sysconf(_SC_PAGESIZE) == static_cast<long>(page_size)
                               ? open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)
                               : -1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(first);
    if (map < 0 || count > 64 || address % page_size != 0) return false;
    uint64_t words[64];
    const ssize_t want = static_cast<ssize_t>(count * sizeof words[0]);
    if (pread(map, words, static_cast<size_t>(want),
              static_cast<off_t>(address / page_size * sizeof words[0])) != want)
        return false;
    for (size_t i = 0; i < count; i++) untouched[i] = (words[i] >> 62) == 0;
    return true;
#else
    (void)first;
    (void)count;
    (void)untouched;
    return false;
#endif
}
