#include "records/LoadHeapSettings.h"

#include <malloc.h>

namespace {
// As large as a thread's heap can be, so that each is made usable at once.
constexpr int LoadTopPad = 64 << 20;
// The allocator's own defaults, which nothing else in the editor changes.
constexpr int DefaultTopPad = 128 << 10;
constexpr int DefaultTrimThreshold = 128 << 10;
// Free memory at a heap's top that a load keeps rather than give back.
constexpr int LoadTrimThreshold = 256 << 20;
// Setting any of the heap's sizes stops the allocator from raising its mapping
// threshold as large blocks come and go, which it would do up to this size.
// Left lower, each block a load reads ahead would get a mapping of its own
// and fault in every page again.
constexpr int MappingThreshold = 32 << 20;
} // namespace

LoadHeapSettings::LoadHeapSettings() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, MappingThreshold);
    ::mallopt(M_TOP_PAD, LoadTopPad);
    ::mallopt(M_TRIM_THRESHOLD, LoadTrimThreshold);
#endif
}

LoadHeapSettings::~LoadHeapSettings() {
#ifdef __GLIBC__
    ::mallopt(M_TOP_PAD, DefaultTopPad);
    ::mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
#endif
}
