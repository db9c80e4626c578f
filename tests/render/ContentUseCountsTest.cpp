// The use counts of what placed creatures, NPCs and containers hold and of
// the entries of leveled lists, as references come and go and as the objects
// are edited.
#include "render/ContentUseCounts.h"

#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCONT.h"
#include "objects/SpellList.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectSPEL.h"
#include "tests/objects/ObjectTestSupport.h"

#include <initializer_list>

namespace {

using namespace object_test;

// A creature or NPC: an inventory and a spell list.
class TestActor : public VRK3Actor {
public:
    TestActor(const char* tag, const char* id) {
        SetTag(TagOf(tag));
        SetID(id);
    }
    SpellList* GetSpellList() override { return &spells_; }

private:
    SpellList spells_;
};

// A placed reference of a base object.
class TestReference : public VRK3Object {
public:
    explicit TestReference(VRK3Object* base) : base_(base) { SetTag(TagOf("REFR")); }
    VRK3Object* GetBaseObject() override { return base_; }

private:
    VRK3Object* base_;
};

class ContentUseCounts : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjectKinds();
        RegisterActorKinds();
        spark_->SetID("spark");
        chest_->SetID("chest");
        loot_->SetID("loot");
        for (VRK3Object* object : std::initializer_list<VRK3Object*>{sword_, arrow_, spark_, chest_, wolf_,
                                                                     guard_, loot_, rock_, gate_})
            ASSERT_TRUE(handler_.AddNewObject(object));
        chest_->GetInventory().AddObject(sword_, 1, true);
        chest_->GetInventory().AddObject(arrow_, -3, true); // restocking: 3 uses
        wolf_->GetInventory().AddObject(arrow_, 2, true);
        wolf_->GetSpellList()->AddObject(spark_);
        guard_->GetInventory().AddObject(sword_, 1, true);
        guard_->GetSpellList()->AddObject(spark_);
        loot_->GetList().Append(sword_, 1);
    }
    void TearDown() override { handler_.ClearData(); }
    std::vector<int> Counts() {
        return {sword_->GetUseCount(), arrow_->GetUseCount(), spark_->GetUseCount()};
    }
    // Gives the object that many uses, as references placed in the world do.
    static void Place(VRK3Object* object, int times) {
        for (int i = 0; i < times; ++i)
            object->IncrementUseCount();
    }

    GameFolder game_;
    DataHandler handler_;
    TestObject* sword_ = new TestObject("WEAP", "sword");
    TestObject* arrow_ = new TestObject("AMMO", "arrow");
    VRK3ObjectSPEL* spark_ = new VRK3ObjectSPEL();
    VRK3ObjectCONT* chest_ = new VRK3ObjectCONT();
    TestActor* wolf_ = new TestActor("CREA", "wolf");
    TestActor* guard_ = new TestActor("NPC_", "guard");
    VRK3ObjectLEVI* loot_ = new VRK3ObjectLEVI();
    TestObject* rock_ = new TestObject("STAT", "rock");
    TestObject* gate_ = new TestObject("DOOR", "gate");
};

} // namespace

TEST_F(ContentUseCounts, APlacedReferenceCountsWhatItsBaseHolds) {
    struct Case {
        VRK3Object* base;
        std::vector<int> added; // sword, arrow, spark
    };
    const Case cases[] = {
        {chest_, {1, 3, 0}}, // a container: its inventory only, -3 as 3
        {wolf_, {0, 2, 1}},  // a creature: spells and inventory
        {guard_, {1, 0, 1}}, // an NPC
        {rock_, {0, 0, 0}},  // a static holds nothing
        {gate_, {0, 0, 0}},  // nor does a door
        {loot_, {0, 0, 0}},  // a leveled list's entries count through edits only
    };
    for (const Case& c : cases) {
        const std::vector<int> before = Counts();
        TestReference reference(c.base);
        AddReferenceContentUses(&reference);
        const std::vector<int> after = Counts();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i] - before[i], c.added[i]) << c.base->GetID() << " count " << i;
        RemoveReferenceContentUses(&reference);
        EXPECT_EQ(Counts(), before) << c.base->GetID() << ": removing gives back every use";
    }
    AddReferenceContentUses(nullptr);
    TestReference nothing(nullptr);
    AddReferenceContentUses(&nothing);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
}

TEST_F(ContentUseCounts, AnEditedObjectMovesItsContentsOncePerUse) {
    // The chest is placed twice; its inventory goes from one sword to two.
    Place(chest_, 2);
    Place(sword_, 2);
    VRK3ObjectCONT before;
    before.CopyFrom(chest_, false);
    chest_->GetInventory().AddObject(sword_, 2, true);
    AdjustContentUseCounts(&before, chest_);
    EXPECT_EQ(sword_->GetUseCount(), 4) << "1 x 2 removed, 2 x 2 added";
    EXPECT_EQ(arrow_->GetUseCount(), 0) << "the arrows stayed: 3 x 2 out, 3 x 2 in";

    // A creature nobody placed changes no counts, whatever its contents.
    TestActor oldWolf("CREA", "wolf");
    wolf_->GetInventory().AddObject(sword_, 5, true);
    AdjustContentUseCounts(&oldWolf, wolf_);
    EXPECT_EQ(Counts(), (std::vector<int>{4, 0, 0}));

    // Placed once, the creature's new spell and items count once.
    Place(wolf_, 1);
    AdjustContentUseCounts(&oldWolf, wolf_);
    EXPECT_EQ(Counts(), (std::vector<int>{9, 2, 1}));

    // A new object is found by its own ID; one the store lacks counts nothing.
    AdjustContentUseCounts(nullptr, guard_);
    EXPECT_EQ(Counts(), (std::vector<int>{9, 2, 1})) << "the guard has no uses";
    TestActor stranger("NPC_", "stranger");
    stranger.GetInventory().AddObject(sword_, 1, true);
    Place(&stranger, 3);
    AdjustContentUseCounts(&stranger, nullptr);
    EXPECT_EQ(Counts(), (std::vector<int>{9, 2, 1})) << "not in the store";
    AdjustContentUseCounts(nullptr, nullptr);
}

TEST_F(ContentUseCounts, LeveledListEntriesCountOnceEachHoweverOftenTheListIsUsed) {
    Place(loot_, 5);
    Place(sword_, 1);
    VRK3ObjectLEVI before;
    before.CopyFrom(loot_, false);
    loot_->GetList().Append(arrow_, 3);
    AdjustContentUseCounts(&before, loot_);
    EXPECT_EQ(arrow_->GetUseCount(), 1);
    EXPECT_EQ(sword_->GetUseCount(), 1) << "an entry that stayed keeps its count";

    // A new list counts its entries; a deleted one gives them back.
    VRK3ObjectLEVC pack;
    pack.GetList().Append(wolf_, 1);
    AdjustContentUseCounts(nullptr, &pack);
    EXPECT_EQ(wolf_->GetUseCount(), 1);
    AdjustContentUseCounts(&pack, nullptr);
    EXPECT_EQ(wolf_->GetUseCount(), 0);
}
