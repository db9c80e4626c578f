/*
 * Checks the exported hint guide, a text file with a section of trainers and a section of all
 * objects with the places where they are found. The guide asks for services, skills and
 * inventories through replaceable hooks, which the fixture points at the fields of its own
 * objects. Each test adds objects, places references to them in cells, exports the guide and
 * compares its text.
 */
#include "records/HintGuide.h"

#include "CellFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace store_test;

namespace {

// An object of any kind, with the few slots the guide reads.
class Thing : public BoundObject {
public:
    // Taking the tag as an array of five characters makes the compiler reject a literal that is
    // not four letters and a terminator.
    Thing(const char (&tag)[5], const char* id, const char* name = "", int32_t rank = -1)
        : name_(name), rank_(rank) {
        SetTag(MakeTag(tag));
        SetID(id);
    }
    const char* GetName() override { return name_.c_str(); }
    int32_t GetRank() override { return rank_; }
    bool IsEditorMarker() override { return marker; }

    bool marker = false;
    uint32_t services = 0;
    bool hasAI = true;
    uint8_t skills[27] = {};
    std::set<VRK3Object*> carries;

private:
    std::string name_;
    int32_t rank_;
};

// The returned pointer has to outlive the call, so the names are static. Asking for the same skill
// again rewrites its string; the number must lie in 0 to 26.
const char* Skill(int skill) {
    static std::string names[27];
    names[skill] = "Skill" + std::to_string(skill);
    return names[skill].c_str();
}

class HintGuideTest : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        HintGuideServices hints;
        // The hooks cast whatever they are given to Thing without a check, so objects that the
        // guide asks them about have to be added through Add below.
        hints.aiServices = [](VRK3Object* npc, uint32_t* mask) {
            *mask = static_cast<Thing*>(npc)->services;
            return static_cast<Thing*>(npc)->hasAI;
        };
        hints.skillValues = [](VRK3Object* npc, uint8_t values[27]) {
            std::memcpy(values, static_cast<Thing*>(npc)->skills, 27);
            return true;
        };
        hints.inventoryContains = [](VRK3Object* holder, VRK3Object* object) {
            return static_cast<Thing*>(holder)->carries.count(object) > 0;
        };
        hints.skillName = &Skill;
        previous_ = SetHintGuideServices(hints);
    }
    void TearDown() override {
        // The hooks are shared by the whole program, so the earlier set goes back before the base
        // fixture clears up.
        SetHintGuideServices(previous_);
        CellsTest::TearDown();
    }
    template <class... Args> Thing* Add(Args&&... args) {
        auto* thing = new Thing(std::forward<Args>(args)...);
        EXPECT_TRUE(handler_.AddNewObject(thing));
        return thing;
    }
    TestCell* Interior(const char* name) { return static_cast<TestCell*>(handler_.CreateInteriorCell(name)); }
    // List 0 is the default; the tests put people and creatures into list 1.
    void Place(TestCell* cell, VRK3Object* base, int list = 0) {
        cell->references[list].Append(new TestReference(base));
    }
    std::string Guide() {
        ExportHintGuide("guide.txt");
        return datafile_test::ReadFileBytes("guide.txt");
    }

    HintGuideServices previous_;
};

constexpr const char* TrainingHeader = "-------------- Training NPCs ----------------------------\r\n";
constexpr const char* ObjectsHeader = "\r\n\r\n-------------- All Objects ----------------------------\r\n";

TEST_F(HintGuideTest, ListsEachTrainerWithItsCellAndItsThreeBestSkills) {
    Thing* teacher = Add("NPC_", "teacher", "Ilva the Wise", 3);
    // The bit 0x4000 marks a trainer, and other bits may be set beside it. The clerk's 0x2 alone
    // is not enough, and the ghost's 0x4000 does not count because its hook returns false.
    teacher->services = 0x4000 | 0x1;
    teacher->skills[4] = 60;
    teacher->skills[2] = 60; // a tie: the lower number first
    teacher->skills[20] = 70;
    teacher->skills[9] = 60; // loses its tie with 2 and 4
    Thing* hermit = Add("NPC_", "hermit", "Hermit", 0);
    hermit->services = 0x4000; // trains, but is placed nowhere
    Thing* clerk = Add("NPC_", "clerk", "Clerk", 1);
    clerk->services = 0x2; // does not train
    Thing* ghost = Add("NPC_", "ghost", "Ghost", 1);
    ghost->hasAI = false;
    ghost->services = 0x4000;
    TestCell* hall = static_cast<TestCell*>(handler_.CreateExteriorCell("Hall", -2, 7));
    Place(hall, teacher, 1);
    Place(Interior("Shop"), clerk, 1);
    Place(Interior("Crypt"), ghost, 1);
    const std::string guide = Guide();
    // Cuts the guide before the object section, where the same people are listed again.
    const std::string trainers = guide.substr(0, guide.find(ObjectsHeader));
    EXPECT_EQ(trainers,
              std::string(TrainingHeader) +
                  "\"Ilva the Wise (3)\"\t\"Hall (-2,7)\"\t\"Skill20\"\t\"Skill2\"\t\"Skill4\"\t\r\n");
}

// A cell in which the object itself lies is listed by name alone, so the chest in the Vault adds
// nothing. In the Barracks the gem is only carried, so each carrier gets its own entry: the chest
// comes first although it was placed last, because list 0 goes before list 1. People show their
// rank in brackets, the chest and the rat do not.
TEST_F(HintGuideTest, ListsEveryPlaceOfAnObjectOncePerCellOrOncePerCarrier) {
    Thing* gem = Add("MISC", "gem", "Gem");
    Thing* chest = Add("CONT", "chest");
    Thing* rat = Add("CREA", "rat");
    Thing* guard = Add("NPC_", "guard", "Guard", 2);
    Thing* captain = Add("NPC_", "captain", "Captain", 5);
    for (Thing* holder : {chest, rat, guard, captain})
        holder->carries.insert(gem);
    TestCell* vault = Interior("Vault");
    Place(vault, gem);
    Place(vault, chest); // the gem lies here too: the cell alone
    TestCell* barracks = Interior("Barracks");
    Place(barracks, guard, 1);
    Place(barracks, captain, 1);
    Place(barracks, chest);
    // An exterior cell without a name still gets its coordinates, which leaves the entry starting
    // with a space: " (3,-1)".
    TestCell* field = static_cast<TestCell*>(handler_.CreateExteriorCell("", 3, -1));
    Place(field, rat, 1);
    const std::string guide = Guide();
    const std::string objects = guide.substr(guide.find(ObjectsHeader) + std::strlen(ObjectsHeader));
    // Compares only the first line of the section, the gem's, since it was the first object added.
    EXPECT_EQ(objects.substr(0, objects.find("\r\n") + 2),
              "\"Misc Item\"\t\"gem\"\t\"Gem\"\t\"Vault\"\t\"Barracks->chest\"\t"
              "\"Barracks->guard (2)\"\t\"Barracks->captain (5)\"\t\" (3,-1)->rat\"\t\r\n");
    EXPECT_NE(objects.find("\"Container\"\t\"chest\"\t\"\"\t\"Vault\"\t\"Barracks\"\t\r\n"),
              std::string::npos);
}

// The limit for common objects lies between the two counts: the coin with 100 uses is left out,
// the cup with 99 is listed. The lamp shows that the torch is missing because of its marker flag
// and not because of its kind.
TEST_F(HintGuideTest, LeavesOutStaticsBodyPartsListsMarkersAndCommonObjects) {
    Add("STAT", "rock");
    Add("BODY", "b_hand");
    Add("LEVI", "loot");
    Add("LEVC", "spawn");
    Add("ENCH", "glow");
    Add("LIGH", "marker_torch")->marker = true;
    Thing* coin = Add("MISC", "coin", "Coin");
    for (int use = 0; use < 100; ++use)
        coin->IncrementUseCount();
    Thing* cup = Add("MISC", "cup", "Cup");
    for (int use = 0; use < 99; ++use)
        cup->IncrementUseCount();
    Add("LIGH", "lamp", "Lamp");
    EXPECT_EQ(Guide(), std::string(TrainingHeader) + ObjectsHeader +
                           "\"Misc Item\"\t\"cup\"\t\"Cup\"\t\r\n\"Light\"\t\"lamp\"\t\"Lamp\"\t\r\n");
}

// The export has to return quietly when the file cannot be opened, and must not create the folder
// on the way.
TEST_F(HintGuideTest, AFileThatCannotBeWrittenGivesNothing) {
    Add("MISC", "cup", "Cup");
    ExportHintGuide("no such folder/guide.txt");
    EXPECT_FALSE(std::filesystem::exists("no such folder"));
}

} // namespace
