// The orders of the inventory and spell lists.
#include "dialogs/ItemListOrder.h"

#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "records/DataHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The handler is kept alive for each test although no test body touches it, because the spell
// order compares type names taken from the game settings.
class ItemListOrder : public ::testing::Test {
protected:
    ItemListOrder() {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
    }
    std::unique_ptr<DataHandler> handler_;
};

TEST_F(ItemListOrder, InventoryRowsSortByCountIDOrKindWithTieBreaksFollowingTheDirection) {
    // The two IDs differ only in case, which tells a byte-wise order from one that ignores case.
    VRK3ObjectSTAT rock, Rock;
    rock.SetID("rock");
    Rock.SetID("Rock");
    VRK3ObjectACTI lever;
    lever.SetID("lever");
    // The size of the code picks the key (1 count, 2 ID, 3 kind) and its sign the direction; -1
    // means that a comes first. With counts 2 and 2 under code 1 the IDs decide, and "rock" after
    // "lever" gives 1; code -1 turns that tie-break round as well and gives -1.
    const struct {
        const char* name;
        std::int32_t countA;
        VRK3Object* a;
        std::int32_t countB;
        VRK3Object* b;
        int code;
        int expected;
    } rows[] = {
        {"smaller count first", 1, &rock, 5, &lever, 1, -1},
        {"negative counts are smaller", -3, &rock, 1, &lever, 1, -1},
        {"equal counts by ID", 2, &rock, 2, &lever, 1, 1},
        {"equal counts by ID, reversed", 2, &rock, 2, &lever, -1, -1},
        {"larger count first when reversed", 5, &rock, 1, &lever, -1, -1},
        {"IDs byte-wise: upper case first", 1, &Rock, 1, &rock, 2, -1},
        {"equal IDs", 1, &rock, 9, &rock, 2, 0},
        {"kind: Activator before Static", 1, &rock, 1, &lever, 3, 1},
        {"one kind: by ID", 1, &rock, 1, &Rock, 3, 1},
        {"one kind: by ID, reversed", 1, &rock, 1, &Rock, -3, -1},
        {"any other code", 1, &rock, 1, &lever, 0, 1},
        {"any other negative code", 1, &rock, 1, &lever, -4, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CompareInventoryEntries(row.countA, row.a, row.countB, row.b, row.code), row.expected)
            << row.name;
}

// The caller owns the result. The spell is not added to the handler, so each test wraps it in a
// unique_ptr.
VRK3ObjectSPEL* Spell(const char* id, std::uint8_t type, std::uint16_t cost) {
    auto* spell = new VRK3ObjectSPEL();
    spell->SetID(id);
    spell->SetSpellType(type);
    spell->SetCost(cost);
    return spell;
}

TEST_F(ItemListOrder, SpellRowsSortByIDTypeRaceCostOrCastChance) {
    std::unique_ptr<VRK3ObjectSPEL> fire(Spell("fire", VRK3ObjectSPEL::TypeSpell, 10));
    std::unique_ptr<VRK3ObjectSPEL> Frost(Spell("Frost", VRK3ObjectSPEL::TypeSpell, 30));
    std::unique_ptr<VRK3ObjectSPEL> gift(Spell("gift", VRK3ObjectSPEL::TypeAbility, 5));
    // Matches fire in type and cost and differs in ID only by case, so the pair shows what happens
    // when the keys tie.
    std::unique_ptr<VRK3ObjectSPEL> FIRE(Spell("FIRE", VRK3ObjectSPEL::TypeSpell, 10));
    // Wraps the records as the two item parameters that a list view sort callback receives.
    const auto compare = [](VRK3ObjectSPEL* a, VRK3ObjectSPEL* b, int code) {
        return SpellListCompare(reinterpret_cast<win::LPARAM>(a), reinterpret_cast<win::LPARAM>(b), code);
    };
    EXPECT_EQ(compare(fire.get(), Frost.get(), 1), -1) << "without regard to case";
    EXPECT_EQ(compare(fire.get(), Frost.get(), -1), 1);
    EXPECT_EQ(compare(fire.get(), FIRE.get(), 1), 0);
    // The type names are the game settings' texts: "Ability" before "Spell".
    EXPECT_EQ(compare(fire.get(), gift.get(), 2), 1);
    EXPECT_EQ(compare(fire.get(), gift.get(), -2), -1);
    // With equal types the cost decides, 10 against 30, and the dearer comes first even under -2:
    // this tie-break ignores the direction, unlike the one for inventory rows.
    EXPECT_EQ(compare(fire.get(), Frost.get(), 2), 1) << "one type: the dearer first";
    EXPECT_EQ(compare(fire.get(), Frost.get(), -2), 1) << "in either direction";
    EXPECT_EQ(compare(fire.get(), FIRE.get(), 2), 1) << "equal keys are never equal rows";
    EXPECT_EQ(compare(fire.get(), FIRE.get(), -2), -1);
    // A positive cost code puts the higher cost first, so 30 against 10 gives -1.
    EXPECT_EQ(compare(Frost.get(), fire.get(), 4), -1);
    EXPECT_EQ(compare(Frost.get(), fire.get(), -4), 1);
    EXPECT_EQ(compare(fire.get(), FIRE.get(), 4), 1);
    // Codes 3 and 5 depend on this global, so the loop below means something only while it is
    // null.
    ASSERT_EQ(EditedNPC, nullptr);
    for (int code : {3, 5}) {
        EXPECT_EQ(compare(fire.get(), Frost.get(), code), 1) << "no NPC: always greater";
        EXPECT_EQ(compare(Frost.get(), fire.get(), -code), -1);
    }
    EXPECT_EQ(compare(fire.get(), Frost.get(), 9), 1);
}

TEST_F(ItemListOrder, TheEditedNPCsRaceSpellsComeFirstAndTheEasiestToCast) {
    std::unique_ptr<VRK3ObjectSPEL> fire(Spell("fire", VRK3ObjectSPEL::TypeSpell, 10));
    std::unique_ptr<VRK3ObjectSPEL> frost(Spell("frost", VRK3ObjectSPEL::TypeSpell, 30));
    VRK3ObjectSTAT npc; // stands for the NPC the dialog shows
    // The comparison learns about race and caster through these callbacks, which is why a plain
    // static object can stand in for the NPC.
    EditedNPCQueries queries;
    queries.raceHasSpell = [](VRK3Object*, VRK3Object* spell) {
        return std::string(spell->GetID()) == "frost";
    };
    queries.casterStats = [](VRK3Object*, CasterStats* stats) {
        stats->attributes[2] = 50; // Willpower
        return true;
    };
    const EditedNPCQueries previous = SetEditedNPCQueries(queries);
    EditedNPC = &npc;
    const auto compare = [](VRK3ObjectSPEL* a, VRK3ObjectSPEL* b, int code) {
        return SpellListCompare(reinterpret_cast<win::LPARAM>(a), reinterpret_cast<win::LPARAM>(b), code);
    };
    EXPECT_EQ(compare(frost.get(), fire.get(), 3), -1);
    EXPECT_EQ(compare(fire.get(), frost.get(), 3), 1);
    EXPECT_EQ(compare(frost.get(), fire.get(), -3), 1);
    // Both spells share one caster, so the costs of 10 and 30 make the difference.
    EXPECT_EQ(compare(fire.get(), frost.get(), 5), -1) << "the cheaper spell has the better chance";
    EXPECT_EQ(compare(fire.get(), frost.get(), -5), 1);
    // The pointer refers to a local object and must be cleared before that object goes; the test
    // above also expects it to be null.
    EditedNPC = nullptr;
    SetEditedNPCQueries(previous);
}

} // namespace
