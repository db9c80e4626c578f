/*
 * Checks that the lock may be taken again by the thread holding it and keeps other threads out.
 */
#include "engine/NiCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

TEST(NiCriticalSection, NestsOnOneThreadAndExcludesOthers) {
    NiCriticalSection cs("GetSound");
    EXPECT_EQ(cs.GetName(), "GetSound");
    {
        NiCriticalSection::Guard outer(cs);
        NiCriticalSection::Guard inner(cs);  // re-entrant
        EXPECT_EQ(cs.GetDepth(), 2u);
    }
    EXPECT_EQ(cs.GetDepth(), 0u);

    // A plain int, so without the lock the two threads could lose increments and miss 2 * 10000.
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            NiCriticalSection::Guard g(cs);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}
