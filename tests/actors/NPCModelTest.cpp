// An NPC's model, the items it puts on by itself, and how a placed NPC's
// scene instance gets its body-part set.
#include "AnimationFixtures.h"
#include "actors/ActorKinds.h"
#include "actors/ActorScene.h"
#include "actors/BodyPartSet.h"
#include "actors/VRK3ObjectNPC.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiTriShape.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Race.h"
#include "records/CloneList.h"
#include "records/ModelHelperNodes.h"
#include "records/Warnings.h"
#include "tests/actors/ActorTestSupport.h"

#include <algorithm>
#include <map>

namespace {

using namespace actor_test;

// An NPC whose scene clones a test can list by hand.
struct TestNPC : VRK3ObjectNPC {
    using VRK3ObjectNPC::MakeCloneList;
};

// Holds one NPC and one race in the store. The NPC starts without a race, so a test that needs the
// race has to call SetRaceId itself.
class NPCModel : public GameDataStore {
protected:
    NPCModel() {
        RegisterActorKinds();
        race = new VRK3Race();
        race->SetID("Orvan");
        Store().GetRecordList(DataHandler::Races)->Append(race);
        npc = new TestNPC();
        npc->SetID("guard");
        EXPECT_TRUE(Store().AddNewObject(npc));
    }

    // Makes an item, gives it to the store and adds one unit of it to the NPC's inventory list
    // directly, without AddObject. The entry already has its object pointer, but the inventory
    // still counts as unresolved until Resolve is called.
    template <class Item> Item* AddItem(const char* id) {
        auto* item = new Item();
        item->SetID(id);
        EXPECT_TRUE(Store().AddNewObject(item));
        ContainerObject entry;
        entry.count = 1;
        entry.object = item;
        entry.id = id;
        npc->GetInventoryList().push_back(entry);
        return item;
    }
    // Sets one damage value, SlashMax, which is enough to make one weapon stronger than another
    // here.
    VRK3ObjectWEAP* AddWeapon(const char* id, int type, uint8_t damage) {
        auto* weapon = AddItem<VRK3ObjectWEAP>(id);
        weapon->GetData().type = static_cast<int8_t>(type);
        weapon->GetData().damage[VRK3ObjectWEAP::SlashMax] = damage;
        return weapon;
    }
    // Call this after the last AddItem and before EquipDefaultItems, which puts nothing on while
    // the inventory is unresolved.
    void Resolve() { npc->GetInventory().Resolve(&Store(), npc); }
    // Collects the worn objects in the order of the NPC's worn list, so comparing with a vector
    // checks that order too.
    std::vector<VRK3Object*> Worn() {
        std::vector<VRK3Object*> out;
        for (LinkListNode* node = npc->GetWornObjects().Head(); node; node = node->next)
            out.push_back(node->As<WornObject>()->object);
        return out;
    }

    VRK3Race* race;
    TestNPC* npc;
};

// The first-person ID comes before everything else: it overrides an own model and a beast race,
// and leaves just the sex to choose the file. Next comes the own model, which wins even for a
// female beast. After that the race and sex decide, and an NPC with no race still gets a model for
// its sex. The last row shows that the ID is compared without regard to case.
TEST_F(NPCModel, TheModelShownFollowsFirstPersonOwnModelRaceAndSex) {
    struct Case {
        const char* id;
        const char* own;
        bool female;
        int race; // 0 none, 1 the race, 2 the race as a beast race
        const char* shown;
    };
    const Case cases[] = {
        {"guard", "", true, 1, "base_anim_female.nif"},
        {"guard", "", false, 2, "base_animKnA.nif"},
        {"guard", "", false, 0, "base_anim.nif"},
        {"guard", "", true, 0, "base_anim_female.nif"},
        {"guard", "r\\guard.nif", true, 2, "r\\guard.nif"},
        {"player1stperson", "r\\guard.nif", false, 1, "base_anim.1st.nif"},
        {"Player1stPerson", "", true, 2, "base_anim_female.1st.nif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.own + " " + std::to_string(c.race));
        npc->SetID(c.id);
        npc->SetActorFlag(VRK3ObjectNPC::FemaleFlag, c.female);
        // The same race record is altered for each row, so its flags must be written every time,
        // also to clear the beast flag an earlier row set.
        race->GetData().flags = c.race == 2 ? RaceData::Beast : 0;
        npc->SetRaceId(c.race ? "Orvan" : "");
        npc->SetModel(c.own);
        EXPECT_STREQ(npc->GetModel(), c.shown);
        // The own model stays stored as given, even where the first-person model is shown in its
        // place.
        EXPECT_STREQ(npc->GetOwnModel(), c.own);
    }
}

// The shoes cover the right foot and the boots the left, so either foot is enough to rule an item
// out. The shirt has no foot part and goes on.
TEST_F(NPCModel, ABeastNeverPutsOnWhatCoversAFoot) {
    auto* shoes = AddItem<VRK3ObjectCLOT>("shoes");
    shoes->GetData().type = VRK3ObjectCLOT::Shoes;
    shoes->GetParts()[0].slot = BodySlot::RightFoot;
    auto* boots = AddItem<VRK3ObjectARMO>("boots");
    boots->GetData().type = WornType::Boots;
    boots->GetData().armorRating = 30;
    boots->GetParts()[0].slot = BodySlot::LeftFoot;
    auto* shirt = AddItem<VRK3ObjectCLOT>("shirt");
    shirt->GetData().type = VRK3ObjectCLOT::Shirt;
    Resolve();
    race->GetData().flags = RaceData::Beast;
    npc->SetRaceId("Orvan");
    npc->EquipDefaultItems();
    EXPECT_EQ(Worn(), std::vector<VRK3Object*>{shirt});
    race->GetData().flags = 0;
    // What was put on for the beast comes off first, so the second round starts from an empty worn
    // list.
    npc->UnequipAll();
    npc->EquipDefaultItems();
    // Another race wears them (the boots then take the shoes' place).
    const std::vector<VRK3Object*> worn = Worn();
    // The two are the shirt and the boots. The shoes are the third item carried, but they cannot
    // be worn together with boots.
    EXPECT_EQ(worn.size(), 2u);
    EXPECT_NE(std::find(worn.begin(), worn.end(), boots), worn.end());
}

// The skill decides before the damage does: Axe at 60 beats Long Blade at 40, so the axe with
// damage 5 is chosen over the sword with 10.
TEST_F(NPCModel, TheWeaponFollowsTheBestSkillThatHasOne) {
    npc->GetData().skills[5] = 40; // Long Blade
    npc->GetData().skills[6] = 60; // Axe
    VRK3ObjectWEAP* sword = AddWeapon("long sword", 1, 10);
    VRK3ObjectWEAP* axe = AddWeapon("axe", 7, 5);
    Resolve();
    npc->EquipDefaultItems();
    EXPECT_EQ(Worn(), std::vector<VRK3Object*>{axe});
    // Without the axe the Axe skill finds nothing and the Long Blade one the sword.
    npc->UnequipAll();
    // Only the inventory line goes. The axe record itself stays in the store, so the pointer is
    // still good for the comparison.
    npc->GetInventoryList().remove_if([axe](const ContainerObject& entry) { return entry.object == axe; });
    npc->EquipDefaultItems();
    EXPECT_EQ(Worn(), std::vector<VRK3Object*>{sword});
}

// Armor must be strictly better than the unarmored rating: 50 against 50 stays carried, 51 goes
// on. The two pieces have different types, so neither can push the other off and each is judged by
// its rating alone.
TEST_F(NPCModel, ArmorThatDoesNotBeatTheUnarmoredRatingStaysCarried) {
    npc->GetData().skills[17] = 100; // Unarmored: (100 x 0.05) x (100 x 0.1) = 50
    auto* weak = AddItem<VRK3ObjectARMO>("weak cuirass");
    weak->GetData().type = 1;
    weak->GetData().armorRating = 50;
    auto* strong = AddItem<VRK3ObjectARMO>("strong helmet");
    strong->GetData().type = 0;
    strong->GetData().armorRating = 51;
    Resolve();
    npc->EquipDefaultItems();
    EXPECT_EQ(Worn(), std::vector<VRK3Object*>{strong});
}

// AddItem has filled in the object pointer, yet the shirt stays off because Resolve was not
// called. The pointer alone does not make an entry ready for wearing.
TEST_F(NPCModel, NothingIsPutOnWhileTheInventoryIsUnresolved) {
    auto* shirt = AddItem<VRK3ObjectCLOT>("shirt");
    (void)shirt;
    npc->EquipDefaultItems();
    EXPECT_TRUE(Worn().empty());
}

// References as the world keeps them, for the scene services.
struct FakeReference : VRK3Object {
    explicit FakeReference(VRK3Object* base) : baseObject(base) { SetTag(MakeTag("REFR")); }
    VRK3Object* GetBaseObject() override { return baseObject; }
    NiAVObject* GetSceneNode() override { return node.Get(); }
    VRK3Object* baseObject;
    RefPtr<NiNode> node;
    BodyPartSet* parts = nullptr;
    Animation* animation = nullptr;
    // The reference owns its body-part set. The animation is merely pointed to, so a test may lend
    // it one from its own stack.
    ~FakeReference() override { delete parts; }
};

// The cast is unchecked: any object handed to the scene services below must really be a
// FakeReference.
FakeReference* AsFake(VRK3Object* object) {
    return static_cast<FakeReference*>(object);
}

class NPCScene : public NPCModel {
protected:
    // Lets the scene code reach the fake references through four callbacks. Setting a body-part
    // set deletes the one held before, in keeping with the reference's ownership. The lambdas
    // capture nothing and work on the object they are given.
    NPCScene() {
        ActorSceneServices services;
        services.getBodyParts = [](VRK3Object* r) { return AsFake(r)->parts; };
        services.setBodyParts = [](VRK3Object* r, BodyPartSet* parts) {
            delete AsFake(r)->parts;
            AsFake(r)->parts = parts;
        };
        services.getAnimation = [](VRK3Object* r) { return AsFake(r)->animation; };
        SetActorSceneServices(services);
    }
    // The services outlive the fixture, so they are emptied here. Otherwise a later test could run
    // these callbacks on objects that are not fakes.
    ~NPCScene() override { SetActorSceneServices({}); }
};

// The set given to the reference beforehand is what counts as already having a body. Load3D then
// returns null and gives one warning that names the NPC.
TEST_F(NPCScene, AReferenceThatHasItsBodyAlreadyGetsNoSecondInstance) {
    FakeReference reference(npc);
    anim_test::Skeleton skeleton = anim_test::MakeSkeleton();
    reference.parts = new BodyPartSet(skeleton.root.Get());
    CapturedWarnings warnings;
    RefPtr<NiNode> instance;
    {
        // The inner block ends the capture before the checks, so just what Load3D warned is
        // counted.
        WarningCapture capture(&warnings);
        instance = npc->Load3D(&reference);
    }
    EXPECT_EQ(instance.Get(), nullptr);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_EQ(std::string(warnings.At(0)),
              "This npc \"guard\" has already been used.\r\nOnly the first reference will be used.\r\n");
}

// The arrow is in the inventory but is no weapon to hold by itself, so the shirt is the single
// item worn afterwards. The returned instance is not needed: the test is about the worn list and
// about the call coming to an end.
TEST_F(NPCScene, BuildingTheInstancePutsItemsOnWithoutRebuildingTheModel) {
    // Only arrows: nothing can be put on, and the build must not come back to itself.
    AddWeapon("arrow", 12, 3);
    auto* shirt = AddItem<VRK3ObjectCLOT>("shirt");
    shirt->GetData().type = VRK3ObjectCLOT::Shirt;
    Resolve();
    FakeReference reference(npc);
    npc->Load3D(&reference);
    EXPECT_EQ(Worn(), std::vector<VRK3Object*>{shirt});
}

// Two references share one NPC, each with its own skeleton. The first has a body-part set, and the
// second has an animation with a head. Laying the body on the first must not alter the head node
// that the second's animation holds.
TEST_F(NPCScene, LayingOnTheBodyLeavesOtherReferencesHeadsAlone) {
    anim_test::ClockScope clock;
    anim_test::Skeleton first = anim_test::MakeSkeleton();
    anim_test::Skeleton second = anim_test::MakeSkeleton();
    FakeReference one(npc), two(npc);
    one.node = first.root;
    two.node = second.root;
    one.parts = new BodyPartSet(first.root.Get());
    // The second reference's animation blinks with a head of its own.
    auto keyframes = anim_test::MakeKeyframes("Male Base Anim");
    Animation animation;
    ASSERT_TRUE(animation.Attach(keyframes.get(), second.root.Get(), true, AnimKind::MaleBase));
    RefPtr<NiNode> headModel = new NiNode;
    RefPtr<NiTextKeyExtraData> keys = new NiTextKeyExtraData;
    keys->m_keys = {
        {0.0f, "Talk: Start"}, {1.0f, "Talk: Stop"}, {1.0f, "Blink: Start"}, {1.5f, "Blink: Stop"}};
    headModel->AppendExtraData(keys.Get());
    NiNode* headPlace = FindNodeNoCase(second.root.Get(), "Head");
    ASSERT_NE(headPlace, nullptr);
    RefPtr<NiTriShape> face = new NiTriShape;
    // The face must hang under the "Head" node before SetupHeadAnimation runs, as that call takes
    // its head node from there. The check that follows makes sure the test starts from a known
    // head.
    headPlace->AttachChild(face.Get());
    animation.SetupHeadAnimation(headModel.Get());
    ASSERT_EQ(animation.GetHeadNode(), face.Get());
    two.animation = &animation;
    // The second reference is listed as a clone of the NPC, so it is within reach of code that
    // goes through the clones while the first is being dressed.
    npc->MakeCloneList()->AddClone(&two);
    EXPECT_TRUE(npc->AttachBodyParts(&one));
    EXPECT_EQ(animation.GetHeadNode(), face.Get());
    EXPECT_FALSE(npc->AttachBodyParts(&two)); // no set: nothing to lay on
    // The reference lives on this function's stack, while the NPC and its clone list last longer.
    // It has to leave the list before it is destroyed.
    npc->GetCloneList()->Remove(&two);
}

} // namespace
