// The body-part set of a placed NPC: which record shows each part in which
// layer, what worn items hide, the first-person body, and the meshes on the bones.
#include "actors/BodyPartSet.h"
#include "AnimationFixtures.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectCLOT.h"
#include "records/DataHandler.h"
#include "records/ModelHelperNodes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/objects/BodyPartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace anim_test;

// A held object whose scene instance is a plain node (weapons, lights).
class HeldObject : public BoundObject {
public:
    HeldObject(const char* tag, const char* id) {
        SetTag(MakeTag("WEAP"));
        // Any tag other than "LIGH" gives a weapon. The tag matters because SetLightObject accepts
        // only lights.
        if (std::string(tag) == "LIGH") SetTag(MakeTag("LIGH"));
        SetID(id);
    }
    RefPtr<NiNode> Build3D(VRK3Object*, bool) override {
        // The two counters let a test check that each built mesh is also released.
        ++builds;
        RefPtr<NiNode> node = new NiNode;
        return node;
    }
    void ReleaseClones(VRK3Object*) override { ++releases; }
    int builds = 0, releases = 0;
};

// The part number belongs to the body part record and is not the slot it is worn in: part 12 goes
// into slot 21, and part 9 into the feet, slots 15 and 16.
VRK3ObjectBODY* AddPart(DataHandler& store, const char* id, int part, int type) {
    return object_test::AddBodyPart(store, {.id = id, .part = part, .type = type});
}

bool Covered(const BodyPartSet& set, int layer, int slot) {
    // A hidden slot holds a marker in place of a record, which sets it apart from an empty slot,
    // whose object is null.
    return set.GetPart(layer, slot).object == BodyPartTarget::Covered();
}

TEST(BodyPartSet, BonesComeFromThePlaceholdersAndLeftSidesAreMirrored) {
    Skeleton skeleton = MakeSkeleton();
    NiNode* forearm = FindNodeNoCase(skeleton.root.Get(), "Bip01 L Forearm");
    BodyPartSet set(skeleton.root.Get());
    EXPECT_EQ(set.GetBip01(), skeleton.bip01);
    const BodyPartSet::Bone& left = set.GetBone(9); // "Left Forearm"
    ASSERT_TRUE(left.found);
    // The set takes the placeholder's parent and offset, here the forearm and x 4, and then
    // removes the placeholder.
    EXPECT_EQ(left.attachNode, forearm);
    EXPECT_FLOAT_EQ(left.translate.x, 4.0f);
    // The placeholder was given no rotation of its own, so the mirroring, half a turn about x, is
    // all that should remain.
    const Matrix3 turned = Matrix3::XRotation(std::numbers::pi_v<float>);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(left.rotate.m[row][column], turned.m[row][column], 1e-6f);
    // The placeholder is gone; the weapon and shield bones stay as nodes.
    EXPECT_EQ(FindNodeNoCase(skeleton.root.Get(), "Left Forearm"), nullptr);
    EXPECT_TRUE(set.GetBone(BodyBone::Weapon).found);
    // Unlike a placeholder, the weapon bone is itself the node the mesh is attached to.
    EXPECT_EQ(set.GetBone(BodyBone::Weapon).attachNode, FindNodeNoCase(skeleton.root.Get(), "Weapon Bone"));
    EXPECT_FALSE(set.GetBone(24).found); // no "Tail"
}

TEST(BodyPartSet, AWeaponWithoutAWeaponBoneIsRecordedButNotBuilt) {
    for (bool weaponBone : {true, false}) {
        SCOPED_TRACE(weaponBone);
        Skeleton skeleton = MakeSkeleton(weaponBone);
        BodyPartSet set(skeleton.root.Get());
        HeldObject sword("WEAP", "sword");
        set.SetWeaponObject(&sword);
        set.BuildParts(nullptr);
        EXPECT_EQ(set.GetWeapon(), &sword);
        EXPECT_EQ(sword.builds, weaponBone ? 1 : 0);
        // The weapon's mesh is kept under the armor layer, so that is the layer to ask for.
        NiAVObject* mesh = set.GetPartNode(BodyPartTarget::ArmorLayer, BodySlot::Weapon);
        EXPECT_EQ(mesh != nullptr, weaponBone);
        if (mesh) {
            EXPECT_EQ(mesh->GetName(), "Weapon");
            EXPECT_EQ(mesh->GetParent(), set.GetBone(BodyBone::Weapon).attachNode);
        }
        // The sword is declared after the set and so destroyed before it. Emptying the set here
        // makes it let go while the sword still exists.
        set.RemoveAll();
        EXPECT_EQ(sword.releases, weaponBone ? 1 : 0);
        // From here the pointer only tells which case is running; the node may be gone, so it must
        // not be read.
        if (mesh) {
            EXPECT_EQ(set.GetPartNode(BodyPartTarget::ArmorLayer, BodySlot::Weapon), nullptr);
        }
    }
}

TEST(BodyPartSet, ARobeWithoutLegMeshesHidesTheLegsInEveryLayer) {
    DataHandler store;
    VRK3ObjectBODY* leg = AddPart(store, "skin leg", 12, BodyPart::TypeSkin);
    VRK3ObjectBODY* boot = AddPart(store, "boot", 9, BodyPart::TypeArmor);
    VRK3ObjectCLOT robe;
    robe.SetID("robe");
    robe.GetData().type = VRK3ObjectCLOT::Robe;
    HeldObject boots("WEAP", "boots"); // any other cover hides the skin only
    Skeleton skeleton = MakeSkeleton();
    BodyPartSet set(skeleton.root.Get());
    // A cover without a part means the item has no mesh for that slot. Because this cover is a
    // robe, the slot is marked in all layers and not just the skin.
    set.SetBodyPartRecord(&robe, 21, nullptr, false);
    for (int layer = 0; layer < BodyPartSet::LayerCount; ++layer)
        EXPECT_TRUE(Covered(set, layer, 21)) << layer;
    set.SetBodyPartRecord(nullptr, 21, leg, false); // a hidden part takes nothing
    EXPECT_TRUE(Covered(set, BodyPartTarget::SkinLayer, 21));
    set.SetBodyPartRecord(&boots, 15, boot, false); // the feet were not hidden
    EXPECT_EQ(set.GetPart(BodyPartTarget::ArmorLayer, 15).object, boot);
    EXPECT_EQ(set.GetPart(BodyPartTarget::ArmorLayer, 15).cover, &boots);
    // The same call with a cover that is no robe: the skin is hidden, but clothing may still be
    // shown there.
    set.SetBodyPartRecord(&boots, 16, nullptr, false);
    EXPECT_TRUE(Covered(set, BodyPartTarget::SkinLayer, 16));
    EXPECT_FALSE(Covered(set, BodyPartTarget::ClothingLayer, 16));
    set.RemoveAll();
    // RemoveAll also takes away the hidden marks, so the slot can be filled again.
    EXPECT_FALSE(Covered(set, BodyPartTarget::SkinLayer, 21));
}

TEST(BodyPartSet, TheFirstPersonBodyKeepsTheArmsAndTakesTheirFirstPersonParts) {
    DataHandler store;
    VRK3ObjectBODY* chest = AddPart(store, "chest", 3, BodyPart::TypeSkin);
    VRK3ObjectBODY* chest1st = AddPart(store, "chest.1st", 3, BodyPart::TypeSkin);
    VRK3ObjectBODY* hand = AddPart(store, "hand", 5, BodyPart::TypeSkin);
    VRK3ObjectBODY* wrist = AddPart(store, "wrist", 6, BodyPart::TypeSkin);
    VRK3ObjectBODY* foot = AddPart(store, "foot", 9, BodyPart::TypeSkin);
    VRK3ObjectBODY* robeChest = AddPart(store, "robe chest", 3, BodyPart::TypeClothing);
    // Whatever the set holds outlives it: the set lets go of them when it goes.
    VRK3ObjectCLOT robe;
    robe.SetID("robe");
    robe.GetData().type = VRK3ObjectCLOT::Robe;
    HeldObject bow("WEAP", "bow");
    Skeleton skeleton = MakeSkeleton();
    BodyPartSet set(skeleton.root.Get());
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        // With the last argument true, the set looks for a record whose ID is the part's plus
        // ".1st" and shows that one, so "chest" becomes "chest.1st".
        set.SetBodyPartRecord(nullptr, BodySlot::Chest, chest, true);
        set.SetBodyPartRecord(nullptr, BodySlot::RightHand, hand, true);
        // The wrist has no "wrist.1st" but is kept as it is, without a warning. Of the arm parts
        // here, only the hand needs its own record.
        set.SetBodyPartRecord(nullptr, 8, wrist, true);
        set.SetBodyPartRecord(nullptr, BodySlot::RightFoot, foot, true);
        // The chest does have a first-person record, so an empty head slot shows that the slot is
        // what gets refused, not the part.
        set.SetBodyPartRecord(nullptr, BodySlot::Head, chest, true);
        set.SetBodyPartRecord(&robe, BodySlot::Chest, robeChest, true);
    }
    EXPECT_EQ(set.GetPart(0, BodySlot::Chest).object, chest1st);
    EXPECT_EQ(set.GetPart(0, BodySlot::RightHand).object, nullptr);
    EXPECT_EQ(set.GetPart(0, 8).object, wrist);
    EXPECT_EQ(set.GetPart(0, BodySlot::RightFoot).object, nullptr);
    EXPECT_EQ(set.GetPart(0, BodySlot::Head).object, nullptr);
    EXPECT_EQ(set.GetPart(1, BodySlot::Chest).object, nullptr);
    // The foot and the head are dropped before any lookup is reported. Only the hand and the
    // robe's chest, which were wanted but not found, give warnings, in the order they were set.
    ASSERT_EQ(warnings.Count(), 2u);
    EXPECT_EQ(std::string(warnings.At(0)), "Missing first person body part 'hand.1st'.\r\n");
    EXPECT_EQ(std::string(warnings.At(1)), "Missing first person body part 'robe chest.1st'.\r\n");
    // A missing first-person chest of the skin is silent.
    CapturedWarnings quiet;
    {
        WarningCapture capture(&quiet);
        // The wrist record stands in for a skin chest that has no ".1st" record. The robe's chest
        // lacked one too and was reported, so the silence holds for skin alone.
        set.SetBodyPartRecord(nullptr, BodySlot::Chest, wrist, true);
    }
    EXPECT_EQ(quiet.Count(), 0u);
    // The weapon is still built in first person.
    set.SetWeaponObject(&bow);
    set.BuildParts(nullptr);
    // The weapon has no ".1st" record to look up; its mesh comes from the object itself.
    EXPECT_NE(set.GetPartNode(BodyPartTarget::ArmorLayer, BodySlot::Weapon), nullptr);
}

TEST(BodyPartSet, ALightIsCarriedInTheShieldPlace) {
    HeldObject torch("LIGH", "torch");
    HeldObject sword("WEAP", "sword");
    Skeleton skeleton = MakeSkeleton();
    BodyPartSet set(skeleton.root.Get());
    // The sword is tagged as a weapon, so the call is ignored and the light stays null.
    set.SetLightObject(&sword); // not a light: nothing
    EXPECT_EQ(set.GetLight(), nullptr);
    set.SetLightObject(&torch);
    set.BuildParts(nullptr);
    EXPECT_EQ(set.GetLight(), &torch);
    ASSERT_NE(set.GetLightNode(), nullptr);
    // The light's node takes the name of the shield's place, so a search by name finds it as
    // "Shield".
    EXPECT_EQ(set.GetLightNode()->GetName(), "Shield");
    set.RemoveLight();
    EXPECT_EQ(set.GetLight(), nullptr);
    // Removing the light releases the mesh that BuildParts made, exactly once.
    EXPECT_EQ(torch.releases, 1);
}

} // namespace
