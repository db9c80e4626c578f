/*
 * Builds a small store of races, factions, a class and three speakers, then asks which responses a
 * speaker may say. MatchesFilter decides for one response, FindMatchingInfo looks through a
 * topic's responses, and CompareConditionValue settles a single comparison code. The speakers are
 * made to differ: guard has race, class, faction, rank and the female flag, loner has just a race,
 * and rat is a creature. The comparator that orders topics by name is checked apart from the
 * store.
 */
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Global.h"
#include "objects/VRK3Race.h"
#include "scripting/DialogueTopics.h"
#include "scripting/Script.h"
#include "scripting/ScriptKinds.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "tests/objects/ObjectTestSupport.h"

#include <functional>
#include <string>

namespace {

using namespace object_test;

// The fixture keeps pointers to its records, so a case can set a filter to the very record the
// store holds. Races, factions and the class are added before the speakers, which name them by ID.
class DialogueFilter : public GameDataStore {
protected:
    DialogueFilter() {
        RegisterScriptKinds();
        race = Add<VRK3Race>(DataHandler::Races, "Orc");
        otherRace = Add<VRK3Race>(DataHandler::Races, "Elf");
        guild = Add<VRK3Faction>(DataHandler::Factions, "Guild");
        otherGuild = Add<VRK3Faction>(DataHandler::Factions, "Temple");
        warrior = Add<VRK3Class>(DataHandler::Classes, "Warrior");
        guard = new VRK3ObjectNPC();
        guard->SetID("guard");
        guard->SetRaceId("Orc");
        guard->SetClassId("Warrior");
        guard->SetFactionId("Guild");
        guard->GetData().rank = 3;
        guard->SetActorFlags(VRK3ObjectNPC::FemaleFlag);
        Store().AddNewObject(guard);
        loner = new VRK3ObjectNPC();
        loner->SetID("loner");
        loner->SetRaceId("Elf");
        Store().AddNewObject(loner);
        rat = new VRK3ObjectCREA();
        rat->SetID("rat");
        Store().AddNewObject(rat);
    }
    template <class Record> Record* Add(DataHandler::RecordListKind kind, const char* id) {
        auto* record = new Record();
        record->SetID(id);
        Store().GetRecordList(kind)->Append(record);
        return record;
    }

    QuietReports quiet_;
    VRK3Race* race = nullptr;
    VRK3Race* otherRace = nullptr;
    VRK3Faction* guild = nullptr;
    VRK3Faction* otherGuild = nullptr;
    VRK3Class* warrior = nullptr;
    VRK3ObjectNPC* guard = nullptr;
    VRK3ObjectNPC* loner = nullptr;
    VRK3ObjectCREA* rat = nullptr;
};

TEST_F(DialogueFilter, MatchesFilterTable) {
    // Guard was given IDs, not pointers. If those IDs did not lead to the fixture's own records,
    // many rows below would fail for the wrong reason, so the test stops here instead.
    ASSERT_EQ(guard->GetRace(), race);
    ASSERT_EQ(guard->GetFaction(), guild);
    struct Case {
        const char* what;
        // The rows mix lambdas with and without captures, which have different types;
        // std::function can hold both. Those that use a record capture by reference to reach the
        // fixture's members.
        std::function<void(VRK3TopicInfo&)> set;
        bool guardPasses, lonerPasses, ratPasses;
    };
    // Rat passes just where it is itself the speaker object: even a response without a filter is
    // refused to a creature. Guard has rank 3, so a wanted rank of 3 passes and 4 fails, while
    // loner, who has no faction, fails both.
    const Case cases[] = {
        {"no filter", [](VRK3TopicInfo&) {}, true, true, false},
        {"deleted", [](VRK3TopicInfo& i) { i.SetDeleted(true); }, false, false, false},
        {"speaker object", [&](VRK3TopicInfo& i) { i.actor = guard; }, true, false, false},
        {"creature speaker", [&](VRK3TopicInfo& i) { i.actor = rat; }, false, false, true},
        {"race", [&](VRK3TopicInfo& i) { i.race = race; }, true, false, false},
        {"class", [&](VRK3TopicInfo& i) { i.speakerClass = warrior; }, true, false, false},
        {"faction", [&](VRK3TopicInfo& i) { i.faction = guild; }, true, false, false},
        {"other faction", [&](VRK3TopicInfo& i) { i.faction = otherGuild; }, false, false, false},
        {"no faction", [](VRK3TopicInfo& i) { i.faction = NoFactionFilter; }, false, true, false},
        {"rank held", [](VRK3TopicInfo& i) { i.Data().rank = 3; }, true, false, false},
        {"rank above", [](VRK3TopicInfo& i) { i.Data().rank = 4; }, false, false, false},
        {"female", [](VRK3TopicInfo& i) { i.Data().gender = 1; }, true, false, false},
        {"male", [](VRK3TopicInfo& i) { i.Data().gender = 0; }, false, true, false},
        {"not ID",
         [&](VRK3TopicInfo& i) {
             // The negated kinds turn the answer round: the record named is the one kept out, so
             // guard fails and loner passes. The rows use different slots, as a condition counts
             // in whichever slot it stands.
             i.EditCondition(2).kind = ConditionNotID;
             i.EditCondition(2).record = guard;
         },
         false, true, false},
        {"not faction",
         [&](VRK3TopicInfo& i) {
             i.EditCondition(0).kind = ConditionNotFaction;
             i.EditCondition(0).record = guild;
         },
         false, true, false},
        {"not race",
         [&](VRK3TopicInfo& i) {
             // The race named is loner's, not guard's, so here it is loner who fails.
             i.EditCondition(5).kind = ConditionNotRace;
             i.EditCondition(5).record = otherRace;
         },
         true, false, false},
        {"not class",
         [&](VRK3TopicInfo& i) {
             i.EditCondition(1).kind = ConditionNotClass;
             i.EditCondition(1).record = warrior;
         },
         false, true, false},
        {"local nobody declares",
         [](VRK3TopicInfo& i) {
             // A wanted local that is not there fails the response. The next row asks for the
             // opposite and passes on the same ground.
             i.EditCondition(0).kind = ConditionLocal;
             i.EditCondition(0).name = "nolla";
         },
         false, false, false},
        {"not local nobody declares",
         [](VRK3TopicInfo& i) {
             i.EditCondition(0).kind = ConditionNotLocal;
             i.EditCondition(0).name = "nolla";
         },
         true, true, false},
        {"function untested",
         [](VRK3TopicInfo& i) {
             // The value 99 keeps out neither guard nor loner: with the arguments used in the loop
             // below, a function condition does not decide the answer.
             i.EditCondition(0).kind = ConditionFunction;
             i.EditCondition(0).function = 5;
             i.EditCondition(0).value = 99;
         },
         true, true, false},
    };
    for (const Case& c : cases) {
        // A new response for each row, so that one row's filter cannot carry over into the next.
        VRK3TopicInfo info;
        c.set(info);
        EXPECT_EQ(info.MatchesFilter(guard, nullptr, true, nullptr), c.guardPasses) << c.what;
        EXPECT_EQ(info.MatchesFilter(loner, nullptr, true, nullptr), c.lonerPasses) << c.what;
        EXPECT_EQ(info.MatchesFilter(rat, nullptr, true, nullptr), c.ratPasses) << c.what;
    }
}

TEST_F(DialogueFilter, AGlobalIsComparedOnlyForAPlacedSpeaker) {
    auto* global = Add<VRK3Global>(DataHandler::Globals, "gold");
    global->SetType('s');
    // The fraction is cut off, not rounded: rounded to 8, the global would turn both answers for
    // the placed speaker round.
    global->SetValue(7.8f);
    VRK3TopicInfo info;
    info.EditCondition(0).kind = ConditionGlobal;
    info.EditCondition(0).record = global;
    info.EditCondition(0).comparison = 0;
    info.EditCondition(0).value = 8.0f;
    // Without a reference the value is not known: the response is offered.
    EXPECT_TRUE(info.MatchesFilter(guard, nullptr, false, nullptr));
    // A short global holds 7: "= 8" fails, "< 8" holds.
    EXPECT_FALSE(info.MatchesFilter(guard, guard, false, nullptr));
    info.EditCondition(0).comparison = 4;
    EXPECT_TRUE(info.MatchesFilter(guard, guard, false, nullptr));
}

TEST(DialogueFilterValues, CompareConditionValueTable) {
    struct Case {
        int comparison;
        float actual, wanted;
        bool holds;
    };
    // The codes are 0 equal, 1 not equal, 2 greater, 3 greater or equal, 4 less, 5 less or equal,
    // with the actual value on the left. A code outside 0 to 5 holds whatever the values, as 6 and
    // -1 show with 0 against 9.
    const Case cases[] = {
        {0, 1, 1, true},  {0, 1, 2, false}, {1, 1, 2, true},  {1, 2, 2, false}, {2, 3, 2, true},
        {2, 2, 2, false}, {3, 2, 2, true},  {3, 1, 2, false}, {4, 1, 2, true},  {4, 2, 2, false},
        {5, 2, 2, true},  {5, 3, 2, false}, {6, 0, 9, true},  {-1, 0, 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareConditionValue(c.comparison, c.actual, c.wanted), c.holds)
            << c.comparison << " " << c.actual << " " << c.wanted;
}

TEST_F(DialogueFilter, FindMatchingInfoTakesTheFirstPassingResponse) {
    VRK3Dialogue topic;
    auto* forRat = new VRK3TopicInfo();
    forRat->actor = rat;
    auto* forGuild = new VRK3TopicInfo();
    forGuild->faction = guild;
    topic.Infos().Append(forRat);
    topic.Infos().Append(forGuild);
    // Guard is refused the first response, meant for rat, and the search goes on to the second.
    EXPECT_EQ(topic.FindMatchingInfo(guard, nullptr, true), forGuild);
    EXPECT_EQ(topic.FindMatchingInfo(rat, nullptr, true), forRat);
    // Loner is neither rat nor in the guild, so the search runs off the end and gives null.
    EXPECT_EQ(topic.FindMatchingInfo(loner, nullptr, true), nullptr);
    // A deleted topic offers nothing, not even the response that suited rat a moment ago.
    topic.SetDeleted(true);
    EXPECT_EQ(topic.FindMatchingInfo(rat, nullptr, true), nullptr);
}

TEST(DialogueTopicOrder, ComparatorFoldsAccentedFirstLetters) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // A hex escape takes in as many hex digits as follow it, so a letter from a to f straight
    // after one would change the byte. The names here go on with letters such as p, m, t and r; a
    // new row must do so too or split the literal.
    const Case cases[] = {
        {"apple", "Banana", -1},    {"BANANA", "banana", 0},
        {"\xC9pice", "Epic", 1},   // folds to 'E' + 1 = 'F', after "Epic"
        {"\xC9pice", "Fjord", -1}, // one side only and 'E' + 1 is 'F': 'E' is used
        {"\xE0mande", "b", -1},    // 'a' + 1 = 'b' is the other's letter: 'a' is used
        {"\xC9t\xE9", "\xC8te", 1}, {"zebra", "\xC1rbre", 1},
    };
    for (const Case& c : cases) {
        VRK3Dialogue a, b;
        a.SetID(c.a);
        b.SetID(c.b);
        const int result = TopicInfoComparator(&a, &b);
        // The size of the comparator's result is not part of its contract here, so it is reduced
        // to -1, 0 or 1 before it is compared.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

} // namespace
