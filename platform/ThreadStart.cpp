/*
 * Decides for tests which thread starts fail: the allowed calls pass first, the next ones are
 * refused and counted, and once both counts are used up calls pass again.
 */
#include "platform/ThreadStart.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<unsigned> startsAllowed{0};
std::atomic<unsigned> startsToRefuse{0};
std::atomic<unsigned> startsRefused{0};

} // namespace

bool ThreadStartRefusedForTest() {
    // Nothing to refuse (outside tests, always): a single load of the count.
    if (startsToRefuse.load(std::memory_order_relaxed) == 0) return false;
    unsigned allowed = startsAllowed.load();
    // A failed exchange reloads the count, so concurrent callers each take their own unit and it
    // cannot drop below zero.
    while (allowed > 0)
        if (startsAllowed.compare_exchange_weak(allowed, allowed - 1)) return false;
    unsigned refuse = startsToRefuse.load();
    while (refuse > 0)
        if (startsToRefuse.compare_exchange_weak(refuse, refuse - 1)) {
            ++startsRefused;
            return true;
        }
    return false;
}

void RefuseThreadStartsForTest(unsigned allowed, unsigned refused) {
    startsAllowed = allowed;
    startsRefused = 0;
    startsToRefuse = refused;
}

unsigned ThreadStartsRefusedForTest() {
    return startsRefused.load();
}

} // namespace platform
