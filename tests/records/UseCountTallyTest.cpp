// Uses tallied apart from their objects reach them all when counted, and
// only then.
#include "records/UseCountTally.h"

#include "records/BoundObject.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(UseCountTally, CountsEveryNotedUseOnceWhenApplied) {
    BoundObject a, b, c;
    c.IncrementUseCount();
    UseCountTally tally;
    EXPECT_TRUE(tally.IsEmpty());
    tally.Add(&a, 3);
    tally.Add(&b, 0);      // no use
    tally.Add(&c, -4);     // no use either
    tally.Add(nullptr, 5); // nothing to count
    tally.Add(&b, 2);
    tally.Add(&a, 70000); // a large count of one line
    EXPECT_FALSE(tally.IsEmpty());
    EXPECT_EQ(a.GetUseCount(), 0); // nothing counted before
    tally.Apply();
    EXPECT_EQ(a.GetUseCount(), 70003);
    EXPECT_EQ(b.GetUseCount(), 2);
    EXPECT_EQ(c.GetUseCount(), 1);
    EXPECT_TRUE(tally.IsEmpty());
    tally.Apply(); // forgotten once counted
    EXPECT_EQ(a.GetUseCount(), 70003);
}

// Where a thread tallies, CountUse notes there; elsewhere, on other threads
// too, and once the tally is given up, it counts at once.
TEST(UseCountTally, CountUseNotesInTheThreadsTallyWhileItLives) {
    BoundObject a;
    UseCountTally outer, inner;
    CountUse(&a);
    CountUse(nullptr);
    EXPECT_EQ(a.GetUseCount(), 1);
    {
        const TallyUsesHere here(&outer);
        CountUse(&a);
        {
            const TallyUsesHere nested(&inner);
            CountUse(&a);
            CountUse(&a);
        }
        CountUse(&a); // the outer tally again
        BoundObject b;
        std::thread([&b] { CountUse(&b); }).join();
        EXPECT_EQ(b.GetUseCount(), 1);
    }
    CountUse(&a);
    EXPECT_EQ(a.GetUseCount(), 2);
    inner.Apply();
    EXPECT_EQ(a.GetUseCount(), 4);
    outer.Apply();
    EXPECT_EQ(a.GetUseCount(), 6);
}

} // namespace
