// Uses tallied apart from their objects reach them all when counted, and
// only then.
#include "records/UseCountTally.h"

#include "records/BoundObject.h"
#include "records/Warnings.h"
#include "tests/support/TempDir.h"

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

// Held uses follow the owner's uses where they are given, not where they were
// noted, and a held report is made only where the owner has uses then; a
// single held use is one use whatever the owner has.
TEST(HeldOwnerUses, GivesTheOwnersUsesAtTheTimeOfGiving) {
    struct Case {
        const char* name;
        int ownerUsesWhenNoted;
        int ownerUsesWhenGiven;
        int spellUses;    // after giving the noted spell
        bool reportGiven; // the noted report of a missing one
    } const cases[] = {
        {"none then or later", 0, 0, 0, false},
        {"uses come after noting", 0, 3, 3, true},
        {"uses noted, none left", 2, 0, 0, false},
        {"as many as when given", 5, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundObject owner, spell, listed;
        HeldOwnerUses held;
        for (int use = 0; use < c.ownerUsesWhenNoted; ++use)
            owner.IncrementUseCount();
        {
            const OwnerUsesHere here(&held);
            EXPECT_EQ(HeldOwnerUsesHere(), &held);
            held.Add(&owner, &spell, 0);
            held.Add(nullptr, &spell, 0); // no owner: nothing to follow
            held.Add(&owner, nullptr, 0); // nothing to count
            held.AddReport(&owner, "Unable to find spell 'gone'.", 1);
            held.AddReport(nullptr, "Nobody's.", 1);
            held.AddUse(&listed, 1);
            held.AddUse(nullptr, 1); // nothing to count
            held.AddReport(&owner, "Unable to find spell 'lost'.", 2);
        }
        EXPECT_EQ(HeldOwnerUsesHere(), nullptr);
        ASSERT_EQ(held.Count(), 4u);
        EXPECT_EQ(held.ReportsAt(0), 0u);
        EXPECT_EQ(held.ReportsAt(1), 1u);
        EXPECT_EQ(held.ReportsAt(2), 1u);
        EXPECT_EQ(held.ReportsAt(3), 2u);
        for (std::size_t i = 0; i <= held.Count(); ++i)
            held.Prefetch(i); // one past the last too: a hint that changes nothing
        while (owner.GetUseCount() > c.ownerUsesWhenGiven)
            owner.DecrementUseCount();
        while (owner.GetUseCount() < c.ownerUsesWhenGiven)
            owner.IncrementUseCount();
        EXPECT_EQ(spell.GetUseCount(), 0); // nothing given while noting
        EXPECT_EQ(listed.GetUseCount(), 0);
        const test::TempDir dir(test::TempDir::MakeCurrent);
        const bool quiet = WarningsQuiet;
        WarningsQuiet = true;
        held.Give(0);
        held.Give(1);
        held.Give(2);
        held.Give(3);
        WarningsQuiet = quiet;
        EXPECT_EQ(listed.GetUseCount(), 1);
        EXPECT_EQ(spell.GetUseCount(), c.spellUses);
        EXPECT_EQ(owner.GetUseCount(), c.ownerUsesWhenGiven);
        EXPECT_EQ(dir.Read("Warnings.txt"),
                  c.reportGiven ? "Unable to find spell 'gone'.\r\nUnable to find spell 'lost'.\r\n" : "");
    }
}

} // namespace
