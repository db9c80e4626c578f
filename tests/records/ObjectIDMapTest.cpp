#include "records/ObjectIDMap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Records are only pointers to the map.
VRK3Object* Record(int n) {
    return reinterpret_cast<VRK3Object*>(std::uintptr_t(0x1000 + 16 * n));
}

TEST(ObjectIDMap, FindsIDsWithoutRegardToCase) {
    ObjectIDMap map(2048);
    map.Set("Gold_001", Record(1));
    EXPECT_EQ(map.Find("gold_001"), Record(1));
    EXPECT_EQ(map.Find("GOLD_001"), Record(1));
    map.Set("GOLD_001", Record(2));
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_EQ(map.Find("Gold_001"), Record(2));
    EXPECT_STREQ(map.StoredID("gold_001"), "GOLD_001"); // the latest spelling
    EXPECT_EQ(map.Find("never set"), nullptr);
    EXPECT_EQ(map.Find("gold_00"), nullptr);
}

TEST(ObjectIDMap, OnlyLettersFoldCase) {
    ObjectIDMap map(16);
    map.Set("a[", Record(1));
    EXPECT_EQ(map.Find("A["), Record(1));
    EXPECT_EQ(map.Find("a{"), nullptr); // '[' and '{' differ by the case bit but are not letters
    map.Set("\xC4ra", Record(2));
    EXPECT_EQ(map.Find("\xE4RA"), nullptr);
    EXPECT_EQ(map.Find("\xC4RA"), Record(2));
}

TEST(ObjectIDMap, GrowsItsBucketsWithItsEntries) {
    ObjectIDMap map(2048);
    EXPECT_EQ(map.BucketCount(), 2048u);
    for (int i = 0; i < 1024; ++i)
        map.Set(("id" + std::to_string(i)).c_str(), Record(i));
    EXPECT_EQ(map.BucketCount(), 2048u); // half full
    for (int i = 1024; i < 5000; ++i)
        map.Set(("id" + std::to_string(i)).c_str(), Record(i));
    EXPECT_EQ(map.BucketCount(), 16384u);
    EXPECT_EQ(map.Count(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(map.Find(("ID" + std::to_string(i)).c_str()), Record(i)) << i;
    map.RemoveAll();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.BucketCount(), 16384u); // the buckets stay
    EXPECT_EQ(map.Find("id1"), nullptr);
    map.Set("id1", Record(1));
    EXPECT_EQ(map.Find("id1"), Record(1));
}

// Removing entries while the map grows keeps every chain whole: each ID left
// is found, each removed one is gone.
TEST(ObjectIDMap, RemovesAndGrowsWithoutLosingEntries) {
    ObjectIDMap map(4);
    for (int i = 0; i < 3000; ++i) {
        map.Set(("obj_" + std::to_string(i)).c_str(), Record(i));
        if (i % 3 == 2) map.Remove(("OBJ_" + std::to_string(i - 1)).c_str());
    }
    EXPECT_EQ(map.Count(), 2000u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(map.Find(("obj_" + std::to_string(i)).c_str()), i % 3 == 1 ? nullptr : Record(i)) << i;
}

TEST(ObjectIDMap, RenameLeavesTheOldIDMappingToNothing) {
    ObjectIDMap map(2048);
    map.Set("old", Record(1));
    EXPECT_TRUE(map.Rename("OLD", "new"));
    EXPECT_EQ(map.Find("old"), nullptr);
    EXPECT_EQ(map.Find("NEW"), Record(1));
    EXPECT_EQ(map.Count(), 2u); // the old entry stays
    EXPECT_FALSE(map.Rename("absent", "other"));
    EXPECT_EQ(map.Find("other"), nullptr);
}

TEST(ObjectIDMap, RenameToTheSameIDInOtherCaseKeepsTheRecord) {
    ObjectIDMap map(64);
    map.Set("chair", Record(3));
    EXPECT_TRUE(map.Rename("chair", "Chair"));
    EXPECT_EQ(map.Find("CHAIR"), Record(3));
    EXPECT_STREQ(map.StoredID("chair"), "Chair");
    EXPECT_EQ(map.Count(), 1u);
}

TEST(ObjectIDMap, RemoveFreesOnlyThatEntry) {
    ObjectIDMap map(1); // every ID in one chain
    map.Set("a", Record(1));
    map.Set("b", Record(2));
    map.Set("c", Record(3));
    map.Remove("B");
    map.Remove("absent");
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(map.Find("a"), Record(1));
    EXPECT_EQ(map.Find("b"), nullptr);
    EXPECT_EQ(map.Find("c"), Record(3));
}

TEST(ObjectIDMap, KeepsItsOwnCopyOfTheID) {
    ObjectIDMap map(8);
    char id[] = "temp_id";
    map.Set(id, Record(1));
    id[0] = 'X';
    EXPECT_EQ(map.Find("temp_id"), Record(1));
    map.Set(map.StoredID("temp_id"), Record(2)); // its own spelling passed back
    EXPECT_EQ(map.Find("TEMP_ID"), Record(2));
}

TEST(ObjectIDMap, NullIDsAndAZeroBucketCountAreHarmless) {
    ObjectIDMap map(0);
    EXPECT_EQ(map.BucketCount(), 1u);
    map.Set(nullptr, Record(1));
    EXPECT_EQ(map.Find(nullptr), nullptr);
    map.Remove(nullptr);
    EXPECT_FALSE(map.Rename(nullptr, "x"));
    map.Set("", Record(2));
    EXPECT_EQ(map.Find(""), Record(2));
}

// A long mixed run of sets, removals, renames and finds of numbered IDs
// (alike but for a digit or two, so many share hash bits and runs of
// buckets), checked against a plain map of the lower-cased IDs after each step.
TEST(ObjectIDMap, AgreesWithAPlainMapOverAMixedRunOfChanges) {
    ObjectIDMap map(2);
    std::map<std::string, VRK3Object*> model;
    auto lower = [](std::string id) {
        for (char& c : id)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return id;
    };
    auto id = [](std::uint32_t n, bool upper) {
        return std::string(upper ? "NPC_GUARD_" : "npc_guard_") + std::to_string(n);
    };
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t n = next() % 3000;
        const bool upper = next() % 2;
        const std::string key = lower(id(n, false));
        switch (next() % 4) {
        case 0:
        case 1:
            map.Set(id(n, upper).c_str(), Record(step));
            model[key] = Record(step);
            break;
        case 2:
            map.Remove(id(n, upper).c_str());
            model.erase(key);
            break;
        default: {
            const std::uint32_t to = next() % 3000;
            const bool renamed = map.Rename(id(n, upper).c_str(), id(to, !upper).c_str());
            ASSERT_EQ(renamed, model.count(key) == 1) << step;
            if (renamed) {
                VRK3Object* record = model[key];
                model[key] = nullptr;
                model[lower(id(to, false))] = record;
            }
        }
        }
        const std::uint32_t probe = next() % 3000;
        const auto found = model.find(lower(id(probe, false)));
        ASSERT_EQ(map.Find(id(probe, next() % 2).c_str()), found == model.end() ? nullptr : found->second)
            << step;
        ASSERT_EQ(map.Count(), model.size()) << step;
    }
    for (std::uint32_t n = 0; n < 3000; ++n) {
        const auto found = model.find(lower(id(n, false)));
        ASSERT_EQ(map.Find(id(n, true).c_str()), found == model.end() ? nullptr : found->second) << n;
    }
    EXPECT_GE(map.BucketCount(), 2 * map.Count());
}

} // namespace
