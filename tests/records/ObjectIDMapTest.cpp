#include "records/ObjectIDMap.h"
#include "platform/ThreadStart.h"
#include "records/PageMemory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// Reserving sizes the buckets once for all the entries to come: adding them
// grows nothing, entries held before are all still found, a smaller count
// shrinks nothing, and a count no load could have is taken only up to a bound.
TEST(ObjectIDMap, ReservingMakesRoomOnceForTheEntriesToCome) {
    struct Case {
        const char* what;
        int before;            // entries added before Reserve
        std::uint32_t reserve; // the count asked for
        int after;             // entries added after it
        std::uint32_t buckets; // the bucket count right after Reserve
    };
    const Case cases[] = {
        {"an empty map", 0, 5000, 5000, 16384},
        {"a map holding entries", 3000, 9000, 6000, 32768},
        {"a count below what it holds", 5000, 100, 2000, 16384},
        // Room for that many takes wider places in the buckets than the
        // held entries have: they are placed again with them.
        {"a map holding entries, for many more", 3000, 100000, 40000, 262144},
        {"a count from a damaged header", 0, 0xFFFFFFF0u, 1000, 2 * ObjectIDMap::MaxReserve},
    };
    for (const Case& c : cases) {
        ObjectIDMap map(2048);
        for (int i = 0; i < c.before; ++i)
            map.Set(("held_" + std::to_string(i)).c_str(), Record(i));
        map.Reserve(c.reserve);
        EXPECT_EQ(map.BucketCount(), c.buckets) << c.what;
        for (int i = 0; i < c.after; ++i)
            map.Set(("new_" + std::to_string(i)).c_str(), Record(i));
        if (std::uint32_t(c.before + c.after) <= c.reserve) {
            EXPECT_EQ(map.BucketCount(), c.buckets) << c.what << ": grew";
        }
        EXPECT_EQ(map.Count(), std::uint32_t(c.before + c.after)) << c.what;
        for (int i = 0; i < c.before; ++i)
            ASSERT_EQ(map.Find(("HELD_" + std::to_string(i)).c_str()), Record(i)) << c.what << " " << i;
        for (int i = 0; i < c.after; ++i)
            ASSERT_EQ(map.Find(("NEW_" + std::to_string(i)).c_str()), Record(i)) << c.what << " " << i;
    }
}

// Room for many entries in a map whose buckets are already enough widens the
// places its buckets hold without placing the entries again: the ones held
// are all still found, and so are the ones added after.
TEST(ObjectIDMap, ReservingWiderPlacesInPlaceKeepsTheEntriesHeld) {
    ObjectIDMap map(1u << 20);
    for (int i = 0; i < 3000; ++i)
        map.Set(("held_" + std::to_string(i)).c_str(), Record(i));
    map.Reserve(200000);
    EXPECT_EQ(map.BucketCount(), 1u << 20);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(map.Find(("HELD_" + std::to_string(i)).c_str()), Record(i)) << i;
    for (int i = 0; i < 5000; ++i)
        map.Set(("new_" + std::to_string(i)).c_str(), Record(i));
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(map.Find(("held_" + std::to_string(i)).c_str()), Record(i)) << i;
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(map.Find(("NEW_" + std::to_string(i)).c_str()), Record(i)) << i;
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

std::string WithCaseBitFlipped(std::string id, std::size_t at) {
    id[at] = char(id[at] ^ 0x20);
    return id;
}

// IDs of every length from 0 to 64, each the start of the next, so that only
// their lengths and last bytes tell them apart. Each is found in both cases
// and under its own spelling; a change of any one byte finds nothing, and so
// does a change of the case bit of a byte that is no letter ('[' and '{',
// '@' and '`', digits and control bytes, bytes of 0x80 and above).
TEST(ObjectIDMap, TellsIDsOfEveryLengthApartByEachByte) {
    const std::string text = "Ab3[_cD@9^eF\xC4gH0iJ~kLmN1oPqR2sT`uVwX3yZaB4cDeF5gHiJ6kLmN7oPqR8sT";
    ASSERT_EQ(text.size(), 64u);
    auto upper = [](std::string id) {
        for (char& c : id)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return id;
    };
    auto lower = [](std::string id) {
        for (char& c : id)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return id;
    };
    ObjectIDMap map(4);
    for (std::size_t length = 0; length <= 64; ++length)
        map.Set(text.substr(0, length).c_str(), Record(int(length)));
    ASSERT_EQ(map.Count(), 65u);
    for (std::size_t length = 0; length <= 64; ++length) {
        const std::string id = text.substr(0, length);
        ASSERT_EQ(map.Find(upper(id).c_str()), Record(int(length))) << length;
        ASSERT_EQ(map.Find(lower(id).c_str()), Record(int(length))) << length;
        ASSERT_STREQ(map.StoredID(lower(id).c_str()), id.c_str()) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = id;
            other[at] = '#';
            EXPECT_EQ(map.Find(other.c_str()), nullptr) << length << " at " << at;
            const bool letter = (id[at] | 0x20) >= 'a' && (id[at] | 0x20) <= 'z';
            EXPECT_EQ(map.Find(WithCaseBitFlipped(id, at).c_str()), letter ? Record(int(length)) : nullptr)
                << length << " at " << at;
        }
    }
}

// IDs longer than the blocks the map keeps its copies in, beside short ones:
// found, replaced, renamed both ways and removed like any other.
TEST(ObjectIDMap, KeepsIDsLongerThanItsBlocksBesideShortOnes) {
    const std::string longID = std::string(70000, 'q') + "_Tail";
    const std::string longerID = "Head_" + std::string(200000, 'z');
    std::string longUpper = longID;
    for (char& c : longUpper)
        c = char(c & ~0x20);
    ObjectIDMap map(2048);
    map.Set("before", Record(1));
    map.Set(longID.c_str(), Record(2));
    map.Set("between", Record(3));
    map.Set(longerID.c_str(), Record(4));
    map.Set("after", Record(5));
    EXPECT_EQ(map.Find(longUpper.c_str()), Record(2));
    EXPECT_EQ(map.Find((longID.substr(0, longID.size() - 1) + "m").c_str()), nullptr); // last byte differs
    EXPECT_EQ(map.Find(longID.substr(0, longID.size() - 1).c_str()), nullptr);         // one byte short
    EXPECT_EQ(map.Find(longerID.c_str()), Record(4));
    for (const char* id : {"BEFORE", "Between", "aFTER"})
        EXPECT_NE(map.Find(id), nullptr) << id;

    map.Set(longUpper.c_str(), Record(6)); // the same ID in other case
    EXPECT_EQ(map.Count(), 5u);
    EXPECT_EQ(map.StoredID(longID.c_str()), longUpper);

    EXPECT_TRUE(map.Rename(longUpper.c_str(), "short"));
    EXPECT_EQ(map.Find("SHORT"), Record(6));
    EXPECT_EQ(map.Find(longID.c_str()), nullptr);
    EXPECT_TRUE(map.Rename("between", (longerID + "2").c_str()));
    EXPECT_EQ(map.Find((longerID + "2").c_str()), Record(3));
    EXPECT_EQ(map.Count(), 7u);

    map.Remove(longerID.c_str());
    map.Remove(longID.c_str());
    EXPECT_EQ(map.Count(), 5u);
    EXPECT_EQ(map.Find(longerID.c_str()), nullptr);
    EXPECT_EQ(map.Find((longerID + "2").c_str()), Record(3));
    EXPECT_EQ(map.Find("before"), Record(1));
    EXPECT_EQ(map.Find("after"), Record(5));
}

// IDs longer than a block among many short ones, each in the middle of the
// memory the short ones are being packed into (there are more than a large
// page of them): every one is found under its own spelling and stays put.
TEST(ObjectIDMap, KeepsLongIDsAmongManyShortOnes) {
    ObjectIDMap map(2048);
    std::vector<std::string> ids;
    for (int i = 0; i < 120000; ++i) {
        ids.push_back("short_id_number_" + std::to_string(i));
        if (i % 20000 == 7) ids.push_back(std::string(70000 + std::size_t(i), 'L') + std::to_string(i));
    }
    std::vector<const char*> stored;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        map.Set(ids[i].c_str(), Record(int(i)));
        stored.push_back(map.StoredID(ids[i].c_str()));
    }
    ASSERT_EQ(map.Count(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(map.Find(ids[i].c_str()), Record(int(i))) << i;
        ASSERT_EQ(map.StoredID(ids[i].c_str()), stored[i]) << i;
        ASSERT_EQ(ids[i], stored[i]) << i;
    }
}

// A stored spelling stays where it is, and keeps its text, while the map
// grows, takes new entries and loses others.
TEST(ObjectIDMap, StoredSpellingsStayPutWhileTheMapChanges) {
    ObjectIDMap map(2);
    std::vector<std::string> kept;
    std::vector<const char*> stored;
    for (int i = 0; i < 100; ++i) {
        kept.push_back("Kept_" + std::string(std::size_t(i % 40), 'x') + std::to_string(i));
        map.Set(kept.back().c_str(), Record(i));
        stored.push_back(map.StoredID(kept.back().c_str()));
    }
    for (int i = 0; i < 50000; ++i) {
        map.Set(("other_" + std::to_string(i)).c_str(), Record(i));
        if (i % 2) map.Remove(("OTHER_" + std::to_string(i - 1)).c_str());
        if (i % 1000 == 0)
            map.Rename(("other_" + std::to_string(i)).c_str(), ("moved_" + std::to_string(i)).c_str());
    }
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(map.StoredID(kept[std::size_t(i)].c_str()), stored[std::size_t(i)]) << i;
        ASSERT_EQ(stored[std::size_t(i)], kept[std::size_t(i)]) << i;
        ASSERT_EQ(map.Find(kept[std::size_t(i)].c_str()), Record(i)) << i;
    }
}

// Random sets, removals and renames of IDs of 0 to 69 bytes drawn from
// letters and bytes that differ from others only in the case bit, against a
// plain map of the lower-cased IDs: records, stored spellings and the count.
TEST(ObjectIDMap, AgreesWithAPlainMapOverIDsOfManyLengthsAndBytes) {
    std::mt19937 random(5);
    const std::string alphabet = "aAbBzZ09_[{@`\xC4\xE4~^";
    auto lower = [](std::string id) {
        for (char& c : id)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return id;
    };
    auto spell = [&random](std::string id) { // the same ID in random case
        for (char& c : id)
            if (random() % 2 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) c = char(c ^ 0x20);
        return id;
    };
    std::vector<std::string> pool;
    for (int i = 0; i < 400; ++i) {
        std::string id(random() % 70, ' ');
        for (char& c : id)
            c = alphabet[random() % alphabet.size()];
        pool.push_back(id);
    }
    ObjectIDMap map(1);
    std::map<std::string, std::pair<std::string, VRK3Object*>> model; // lower-cased ID: spelling, record
    for (int step = 0; step < 30000; ++step) {
        const std::string id = spell(pool[random() % pool.size()]);
        switch (random() % 5) {
        case 0:
        case 1:
            map.Set(id.c_str(), Record(step));
            model[lower(id)] = {id, Record(step)};
            break;
        case 2:
            map.Remove(id.c_str());
            model.erase(lower(id));
            break;
        case 3: {
            const std::string to = spell(pool[random() % pool.size()]);
            const auto old = model.find(lower(id));
            ASSERT_EQ(map.Rename(id.c_str(), to.c_str()), old != model.end()) << step;
            if (old != model.end()) {
                VRK3Object* record = old->second.second;
                old->second.second = nullptr;
                model[lower(to)] = {to, record};
            }
            break;
        }
        default:
            break;
        }
        const std::string probe = spell(pool[random() % pool.size()]);
        const auto found = model.find(lower(probe));
        ASSERT_EQ(map.Find(probe.c_str()), found == model.end() ? nullptr : found->second.second) << step;
        if (found == model.end())
            ASSERT_EQ(map.StoredID(probe.c_str()), nullptr) << step;
        else
            ASSERT_STREQ(map.StoredID(probe.c_str()), found->second.first.c_str()) << step;
        ASSERT_EQ(map.Count(), model.size()) << step;
        if (step == 15000) {
            map.RemoveAll();
            model.clear();
        }
    }
}

// A key made ahead stands for its text: set or found by key, an ID is found
// by text in any spelling and the other way round, keys of different texts
// find nothing of each other, and touching buckets and entries early changes
// nothing, even for keys of absent IDs or after the map has grown.
TEST(ObjectIDMap, KeysMadeAheadLookUpAsTheirTextsDo) {
    ObjectIDMap map(16);
    std::vector<std::string> ids;
    for (int i = 0; i < 3000; ++i)
        ids.push_back((i % 3 ? "misc_item_" : "Long_Numbered_Object_ID_") + std::to_string(i));
    ids.push_back("");
    ids.push_back("a");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ObjectIDMap::IDKey key = ObjectIDMap::KeyOf(ids[i].c_str());
        EXPECT_EQ(key.length, ids[i].size());
        map.Prefetch(key);
        map.PrefetchEntry(key);
        if (i % 2)
            map.Set(ids[i].c_str(), key, Record(int(i)));
        else
            map.Set(ids[i].c_str(), Record(int(i)));
    }
    ASSERT_EQ(map.Count(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::string upper = ids[i];
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const ObjectIDMap::IDKey key = ObjectIDMap::KeyOf(upper.c_str());
        EXPECT_EQ(key, ObjectIDMap::KeyOf(ids[i].c_str())) << ids[i];
        map.PrefetchEntry(key);
        ASSERT_EQ(map.Find(upper.c_str(), key), Record(int(i))) << ids[i];
        ASSERT_EQ(map.Find(upper.c_str()), Record(int(i))) << ids[i];
    }
    // Absent IDs, among them ones that share a beginning or a length with those held.
    for (const char* absent :
         {"misc_item_3001", "misc_item_", "Long_Numbered_Object_ID_1", "b", "misc_item_1x"}) {
        const ObjectIDMap::IDKey key = ObjectIDMap::KeyOf(absent);
        map.Prefetch(key);
        map.PrefetchEntry(key);
        EXPECT_EQ(map.Find(absent, key), nullptr) << absent;
    }
    // A new spelling set by key replaces the record and the stored spelling.
    map.Set("MISC_ITEM_1", ObjectIDMap::KeyOf("MISC_ITEM_1"), Record(7));
    EXPECT_EQ(map.Find("misc_item_1"), Record(7));
    EXPECT_STREQ(map.StoredID("misc_item_1"), "MISC_ITEM_1");
    EXPECT_EQ(map.Count(), ids.size());
}

// FindOrSet takes an ID the map lacks, or holds mapping to no record, as Set
// does; an ID mapping to a record is left as it is, its spelling too, and
// nothing counts as changed.
TEST(ObjectIDMap, FindOrSetSetsOnlyWhereFindGivesNothing) {
    ObjectIDMap map(4); // grows on the way
    map.Set("Held", Record(1));
    map.Set("renamed", Record(2));
    ASSERT_TRUE(map.Rename("renamed", "other"));
    struct Case {
        const char* id;
        int record;
        const VRK3Object* gives; // null: set
        const VRK3Object* after;
        const char* spelling;
    };
    const Case cases[] = {
        {"HELD", 9, Record(1), Record(1), "Held"},       // held: left alone
        {"new_one", 3, nullptr, Record(3), "new_one"},   // absent: added
        {"Renamed", 4, nullptr, Record(4), "Renamed"},   // mapping to nothing: taken
        {"NEW_ONE", 5, Record(3), Record(3), "new_one"}, // added above: now held
    };
    for (const Case& c : cases) {
        const std::uint64_t changes = map.Changes();
        const ObjectIDMap::IDKey key = ObjectIDMap::KeyOf(c.id);
        EXPECT_EQ(map.FindOrSet(c.id, key, Record(c.record)), c.gives) << c.id;
        EXPECT_EQ(map.Find(c.id), c.after) << c.id;
        EXPECT_STREQ(map.StoredID(c.id), c.spelling) << c.id;
        EXPECT_EQ(map.Changes() != changes, c.gives == nullptr) << c.id;
    }
    EXPECT_EQ(map.Count(), 4u); // Held, renamed, other, new_one
    EXPECT_EQ(map.FindOrSet(nullptr, {}, Record(6)), nullptr);
    // Many new IDs through it grow the buckets as Set does.
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "item_" + std::to_string(i);
        ASSERT_EQ(map.FindOrSet(id.c_str(), ObjectIDMap::KeyOf(id.c_str()), Record(100 + i)), nullptr);
    }
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(map.Find(("ITEM_" + std::to_string(i)).c_str()), Record(100 + i)) << i;
    EXPECT_GE(map.BucketCount(), 2u * map.Count());
}

// A map reserved for a large load takes its large pieces one ahead, their
// pages put in place on another thread: entries written into every piece keep
// their records and spellings, also when the map is emptied while the next
// piece is still being put in place and filled again.
TEST(ObjectIDMapLargePieces, EntriesKeepTheirTextsAcrossPiecesTakenAhead) {
    ObjectIDMap map(2048);
    map.Reserve(400000);
    const auto idOf = [](int round, int i) {
        return "Large_Piece_Entry_" + std::to_string(round) + "_" + std::to_string(i);
    };
    // Some 45,000 entries of this length fill a large piece: three pieces and
    // a part, then a few entries only (the next piece still coming in).
    for (const int count : {150000, 10}) {
        for (int round = 0; round < 2; ++round) {
            std::vector<const char*> stored;
            for (int i = 0; i < count; ++i) {
                map.Set(idOf(round, i).c_str(), Record(i));
                stored.push_back(map.StoredID(idOf(round, i).c_str()));
            }
            ASSERT_EQ(map.Count(), std::uint32_t(count));
            for (int i = 0; i < count; ++i) {
                const std::string lower = [&] {
                    std::string id = idOf(round, i);
                    for (char& c : id)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return id;
                }();
                ASSERT_EQ(map.Find(lower.c_str()), Record(i)) << i;
                ASSERT_EQ(map.StoredID(lower.c_str()), stored[std::size_t(i)]) << i;
                ASSERT_EQ(idOf(round, i), stored[std::size_t(i)]) << i;
            }
            map.RemoveAll();
            map.Reserve(400000);
        }
    }
}

// Three large pages marked with one byte, and a piece of them that starts
// and ends inside pages.
struct MarkedPages {
    static constexpr std::size_t Bytes = 3 * PageMemory::LargePage;
    static constexpr std::size_t From = 100;
    static constexpr std::size_t Length = 2 * PageMemory::LargePage + 5000;
    static constexpr std::uint8_t Mark = 0xAB;
    PageMemory::Ptr<std::uint8_t> memory = PageMemory::AllocateArray<std::uint8_t>(Bytes);

    MarkedPages() { std::memset(memory.get(), Mark, Bytes); }
    std::uint8_t* Piece() const { return memory.get() + From; }
    // The first byte outside the piece that is not the mark; Bytes: none.
    std::size_t FirstChangedOutside() const {
        for (std::size_t i = 0; i < Bytes; ++i)
            if ((i < From || i >= From + Length) && memory[i] != Mark) return i;
        return Bytes;
    }
};

// The pages of a piece are put in place on another thread by writes inside
// the piece alone, and the piece is the owner's once Wait returns; a piece of
// no bytes, or none, is left alone.
TEST(ObjectIDMapLargePieces, PuttingPagesInPlaceWritesOnlyInsideThePiece) {
    MarkedPages pages;
    {
        PageMemory::Populator populator;
        populator.Start(pages.Piece(), MarkedPages::Length);
        populator.Wait();
        for (std::size_t i = 0; i < MarkedPages::Length; i += 1000)
            pages.Piece()[i] = static_cast<std::uint8_t>(i / 1000);
        populator.Start(nullptr, 0);
        populator.Start(pages.memory.get(), 0);
    }
    EXPECT_EQ(pages.FirstChangedOutside(), MarkedPages::Bytes);
    for (std::size_t i = 0; i < MarkedPages::Length; i += 1000)
        ASSERT_EQ(pages.Piece()[i], static_cast<std::uint8_t>(i / 1000)) << i;
}

// With zeros asked for, the whole piece and nothing beside it is written with
// zeros: on the thread, or before Start returns where the system refuses the
// thread. Once Done, the piece is the owner's.
TEST(ObjectIDMapLargePieces, ZeroingAPieceWritesZerosOverItAlone) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "no thread" : "on its thread");
        MarkedPages pages;
        PageMemory::Populator populator;
        EXPECT_TRUE(populator.Done());
        if (refused) platform::RefuseThreadStartsForTest(0, 1);
        populator.Start(pages.Piece(), MarkedPages::Length, true);
        if (refused) {
            EXPECT_EQ(platform::ThreadStartsRefusedForTest(), 1u);
            EXPECT_TRUE(populator.Done());
        }
        while (!populator.Done())
            std::this_thread::yield();
        populator.Wait();
        platform::RefuseThreadStartsForTest(0, 0);
        EXPECT_EQ(pages.FirstChangedOutside(), MarkedPages::Bytes);
        for (std::size_t i = 0; i < MarkedPages::Length; ++i)
            ASSERT_EQ(pages.Piece()[i], 0) << i;
    }
}

// A map reserved for a large load gets its buckets made ready on another
// thread and takes them up at the latest when the buckets it has are full:
// entries held before, added meanwhile and added after are all found, and the
// count the Reserve asked for holds throughout and grows no further.
TEST(ObjectIDMapLargePieces, BucketsMadeReadyBesideHoldEveryEntry) {
    ObjectIDMap map(2048);
    const auto idOf = [](int i) { return "Ready_Beside_" + std::to_string(i); };
    for (int i = 0; i < 1500; ++i)
        map.Set(idOf(i).c_str(), Record(i));
    map.Reserve(300000);
    EXPECT_EQ(map.BucketCount(), 1u << 20);
    // Past what the buckets it had could take, then well on.
    for (int i = 1500; i < 60000; ++i) {
        const std::string id = idOf(i);
        ASSERT_EQ(map.FindOrSet(id.c_str(), ObjectIDMap::KeyOf(id.c_str()), Record(i)), nullptr) << i;
    }
    EXPECT_EQ(map.BucketCount(), 1u << 20);
    EXPECT_EQ(map.Count(), 60000u);
    for (int i = 0; i < 60000; ++i) {
        std::string id = idOf(i);
        for (char& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(map.Find(id.c_str()), Record(i)) << i;
    }
    // Emptied and reserved for again, as the next load does.
    map.RemoveAll();
    map.Reserve(300000);
    map.Set("after", Record(1));
    EXPECT_EQ(map.Find("AFTER"), Record(1));
    EXPECT_EQ(map.BucketCount(), 1u << 20);
}

} // namespace
