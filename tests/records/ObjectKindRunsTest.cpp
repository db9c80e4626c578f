#include "records/ObjectKindRuns.h"

#include "records/ObjectList.h"
#include "records/ObjectListPick.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/VRK3Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t TagA = MakeTag("AAAA");
constexpr std::uint32_t TagB = MakeTag("BBBB");

// Two classes, so that objects of one tag may still be of two kinds.
class Plain : public VRK3Object {
public:
    Plain(std::uint32_t tag, bool wanted) : wanted_(wanted) { SetTag(tag); }
    bool Wanted() const { return wanted_; }

private:
    bool wanted_;
};
class Other : public Plain {
public:
    using Plain::Plain;
};

// A list of objects named by letters: 'a' and 'b' are Plain objects of tag
// A and B, 'o' an Other of tag A; the capital ones are the wanted ones.
std::vector<VRK3Object*> Fill(ObjectList& list, const std::string& letters) {
    std::vector<VRK3Object*> objects;
    for (char letter : letters) {
        const bool wanted = letter >= 'A' && letter <= 'Z';
        const char kind = static_cast<char>(wanted ? letter - 'A' + 'a' : letter);
        const std::uint32_t tag = kind == 'b' ? TagB : TagA;
        VRK3Object* object =
            kind == 'o' ? static_cast<VRK3Object*>(new Other(tag, wanted)) : new Plain(tag, wanted);
        objects.push_back(list.Append(object));
    }
    return objects;
}

// The runs as "begin-end:kind", the kinds named by their first object's
// letter, a run joined to the one before where they are of one kind.
std::string Describe(const ObjectKindRuns& runs, const std::string& letters) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> joined;
    std::vector<std::uint32_t> kinds;
    runs.ForEachRun([&](const ObjectKindRuns::Run& run) {
        EXPECT_LT(run.begin, run.end);
        if (!joined.empty()) {
            EXPECT_EQ(joined.back().second, run.begin);
        }
        if (!joined.empty() && kinds.back() == run.kind)
            joined.back().second = run.end;
        else {
            joined.push_back({run.begin, run.end});
            kinds.push_back(run.kind);
        }
        return true;
    });
    std::string text;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        // Each kind once, whichever of its runs comes first.
        const auto first = std::find(kinds.begin(), kinds.end(), kinds[i]) - kinds.begin();
        text += (text.empty() ? "" : " ") + std::to_string(joined[i].first) + "-" +
                std::to_string(joined[i].second) + ":" +
                static_cast<char>(std::tolower(letters[joined[static_cast<std::size_t>(first)].first]));
    }
    return text;
}

} // namespace

TEST(ObjectKindRuns, CutsTheOrderWhereTheTagOrTheClassChanges) {
    const struct {
        std::string letters;
        std::string runs;
        std::size_t kinds;
    } cases[] = {
        {"", "", 0},
        {"a", "0-1:a", 1},
        {"aaAb", "0-3:a 3-4:b", 2},
        {"ababa", "0-1:a 1-2:b 2-3:a 3-4:b 4-5:a", 2},
        {"aoob", "0-1:a 1-3:o 3-4:b", 3},
        // Runs longer than the threads' ranges, and a kind changing at a range's end.
        {std::string(600, 'a') + std::string(112, 'b') + "a", "0-600:a 600-712:b 712-713:a", 2},
    };
    for (const auto& c : cases) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(c.letters.substr(0, 8) + " on " + std::to_string(threads) + " threads");
            ObjectList list;
            list.KeepOrder(true);
            const std::vector<VRK3Object*> objects = Fill(list, c.letters);
            const ObjectKindRuns runs(list, threads);
            ASSERT_TRUE(runs.Describe(list));
            EXPECT_EQ(Describe(runs, c.letters), c.runs);
            ASSERT_EQ(runs.Kinds().size(), c.kinds);
            // Each kind is one of its objects' tag and class.
            runs.ForEachRun([&](const ObjectKindRuns::Run& run) {
                const ObjectKindRuns::Kind& kind = runs.Kinds().at(run.kind);
                for (std::uint32_t i = run.begin; i < run.end; ++i) {
                    EXPECT_EQ(kind.tag, objects[i]->GetTag());
                    EXPECT_TRUE(*kind.type == typeid(*objects[i]));
                }
                EXPECT_EQ(kind.object->GetTag(), kind.tag);
                EXPECT_TRUE(*kind.type == typeid(*kind.object));
                return true;
            });
        }
    }
}

TEST(ObjectKindRuns, NoLongerDescribeAListChangedSinceOrAnotherList) {
    const struct {
        const char* name;
        void (*change)(ObjectList& list, std::vector<VRK3Object*>& objects);
    } cases[] = {
        {"an object appended", [](ObjectList& list, std::vector<VRK3Object*>&) { Fill(list, "b"); }},
        {"an object put first",
         [](ObjectList& list, std::vector<VRK3Object*>&) {
             list.InsertAfter(nullptr, new Plain(TagB, false));
         }},
        {"an object taken out",
         [](ObjectList& list, std::vector<VRK3Object*>& objects) {
             list.Remove(objects[1]);
             delete objects[1];
         }},
        // As many objects as before, of other kinds, after the list was emptied.
        {"emptied and filled again",
         [](ObjectList& list, std::vector<VRK3Object*>&) {
             list.DeleteAll();
             Fill(list, "bbbb");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList list;
        list.KeepOrder(true);
        std::vector<VRK3Object*> objects = Fill(list, "aaob");
        const ObjectKindRuns runs(list, 4);
        ASSERT_TRUE(runs.Describe(list));
        c.change(list, objects);
        EXPECT_FALSE(runs.Describe(list));
    }

    ObjectList kept, other, unordered;
    kept.KeepOrder(true);
    other.KeepOrder(true);
    Fill(kept, "ab");
    Fill(other, "ab");
    Fill(unordered, "ab");
    EXPECT_FALSE(ObjectKindRuns(kept, 4).Describe(other));
    EXPECT_FALSE(ObjectKindRuns(unordered, 4).Describe(unordered));
}

// Picking through the runs gives what looking at every object gives, and
// asks about each kind once; runs that no longer hold are not used.
TEST(ObjectKindRuns, PickingThroughThemFindsWhatLookingAtEveryObjectFinds) {
    // Wanted and unwanted objects of every kind, in runs that cross the threads' ranges.
    std::string letters;
    for (int i = 0; i < 40; ++i)
        letters += std::string(static_cast<std::size_t>(i % 7 + 1), i % 3 ? 'a' : 'A') + "bB" +
                   std::string(static_cast<std::size_t>(i * 13 % 300), i % 2 ? 'o' : 'O');
    ObjectList list;
    list.KeepOrder(true);
    const std::vector<VRK3Object*> objects = Fill(list, letters);
    // Objects of tag A that are Plain (not Other), and those among them that are wanted.
    const auto isPlainA = [](VRK3Object* object) {
        return object->GetTag() == TagA && typeid(*object) == typeid(Plain);
    };
    const auto wanted = [](VRK3Object* object) {
        auto* plain = static_cast<Plain*>(object);
        return plain->Wanted() ? plain : nullptr;
    };
    std::vector<Plain*> allPlainA, wantedPlainA;
    for (VRK3Object* object : objects)
        if (isPlainA(object)) {
            allPlainA.push_back(static_cast<Plain*>(object));
            if (static_cast<Plain*>(object)->Wanted()) wantedPlainA.push_back(static_cast<Plain*>(object));
        }
    ASSERT_FALSE(wantedPlainA.empty());
    ASSERT_LT(wantedPlainA.size(), allPlainA.size());

    const ObjectKindRuns runs(list, 4);
    ASSERT_EQ(runs.Kinds().size(), 3u);
    for (const ObjectKindRuns* through : {&runs, static_cast<const ObjectKindRuns*>(nullptr)}) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(through ? "with runs" : "without") + " on " + std::to_string(threads));
            // Asked on the threads too where every object is asked.
            std::atomic<int> asked{0};
            const auto counted = [&](VRK3Object* object) {
                ++asked;
                return isPlainA(object);
            };
            EXPECT_EQ(PickFromList<Plain>(list, through, threads, counted, wanted), wantedPlainA);
            if (through && threads > 1) {
                EXPECT_EQ(asked.load(), 3);
            }
            asked = 0;
            EXPECT_EQ(PickKindsFromList<Plain>(list, through, threads, counted), allPlainA);
            if (through && threads > 1) {
                EXPECT_EQ(asked.load(), 3);
            }
        }
    }

    // After an object of a kind picked is appended, the runs do not cover it.
    const std::vector<VRK3Object*> more = Fill(list, "A");
    wantedPlainA.push_back(static_cast<Plain*>(more[0]));
    allPlainA.push_back(static_cast<Plain*>(more[0]));
    EXPECT_EQ(PickFromList<Plain>(list, &runs, 4, isPlainA, wanted), wantedPlainA);
    EXPECT_EQ(PickKindsFromList<Plain>(list, &runs, 4, isPlainA), allPlainA);
}
