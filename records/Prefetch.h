#pragma once
// Asking the processor for a cache line ahead of a write to it. A line that
// another core wrote last (a record made on a loading thread) and that this
// one reads and then writes would otherwise come shared on the read, and the
// write wait again for the other core to give its copy up. Asked for with
// the intent to write, the line comes ready to be written at once.
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Prefetch {

#if defined(__x86_64__) || defined(__i386__)
// The instruction that asks for a line to write is not on every processor
// (older ones lack it); without it the plain prefetch serves.
inline const bool HasPrefetchForWrite = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & bit_PRFCHW) != 0;
}();
#endif

// A hint only: nothing of the memory changes, and no address faults.
inline void ForWrite(const void* at) {
#if defined(__x86_64__) || defined(__i386__)
    if (HasPrefetchForWrite) {
        asm volatile("prefetchw (%0)" : : "r"(at));
        return;
    }
#endif
    __builtin_prefetch(at, 1);
}

} // namespace Prefetch
