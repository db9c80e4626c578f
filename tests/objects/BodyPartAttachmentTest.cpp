// Body parts on an actor's skeleton, with their models read from files by the
// model loader: rigid parts cloned, left-side rigid parts mirrored through one
// shared copy, skinned parts bound to the skeleton's own bones.
#include "objects/VRK3ObjectBODY.h"

#include "SceneLightTestSupport.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/ZVMirroredNode.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "records/CloneList.h"
#include "records/Warnings.h"
#include "tests/records/ModelFixtures.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using light_test::FakeReference;
using modeltest::Node;
using modeltest::Shape;

// A skeleton as an actor's reference carries it: a scene root holding the root bone.
struct Skeleton {
    // The root needs a parent because a skinned part is expected to end up as a child of the
    // scene, beside the root.
    RefPtr<NiNode> scene = Node("Actor Scene");
    RefPtr<NiNode> root = Node("Bip01");
    // Bones hang directly under the root, as the tests find them by name alone. An empty list
    // leaves a bare root, which is enough for a rigid part. The update comes last to cover the
    // bones just attached.
    Skeleton(std::initializer_list<const char*> bones) {
        scene->AttachChild(root);
        for (const char* bone : bones)
            root->AttachChild(Node(bone));
        scene->Update(0.0f);
    }
    NiNode* Bone(const char* name) { return NiDynamicCast<NiNode>(root->GetObjectByName(name)); }
};

// A shape bound to bones of its own copy of the skeleton.
RefPtr<NiTriShape> SkinnedShape(const char* name, std::initializer_list<NiNode*> bones) {
    RefPtr<NiTriShape> shape = Shape(name);
    RefPtr<NiSkinInstance> skin = new NiSkinInstance;
    skin->m_data = new NiSkinData;
    for (NiNode* bone : bones) {
        // The two lists run in parallel: entry i of the skin data belongs to bone i of the
        // instance, so both must grow together.
        skin->m_bones.push_back(bone);
        skin->m_data->m_bones.push_back({});
    }
    shape->SetSkinInstance(skin);
    return shape;
}

class BodyPartAttachment : public ::testing::Test {
protected:
    void SetUp() override {
        // A rigid hand, and skinned left hands in two shapes, one with a bone the actors lack.
        modeltest::WriteModel("Data Files/Meshes/b/hand.nif", {Node("Hand", {Shape("Tri Hand")})});
        // These bones share their names with an actor's but are separate nodes, so a shape still
        // pointing at them after attaching would fail the address checks.
        RefPtr<NiNode> copy = Node("Bip01", {Node("Bip01 L Hand"), Node("Bip01 L Finger")});
        auto* hand = NiDynamicCast<NiNode>(copy->GetObjectByName("Bip01 L Hand"));
        auto* finger = NiDynamicCast<NiNode>(copy->GetObjectByName("Bip01 L Finger"));
        copy->AttachChild(SkinnedShape("Tri Left Hand 0", {hand}));
        // Only this shape uses the finger, so an actor without one leaves shape 0 fully bound and
        // shape 1 short of its second bone.
        copy->AttachChild(SkinnedShape("Tri Left Hand 1", {hand, finger}));
        modeltest::WriteModel("Data Files/Meshes/b/skinned_hand.nif", {Node("Skinned Hand", {copy})});
        game_.Start();
    }
    // The part stays with the caller and joins no store. Model paths start below the Meshes
    // folder, so b\hand.nif is Data Files/Meshes/b/hand.nif.
    VRK3ObjectBODY* Part(VRK3ObjectBODY& part, const char* id, const char* model) {
        part.SetID(id);
        part.SetModel(model);
        part.SetPartData({5, 0, 0, BodyPart::TypeSkin});
        return &part;
    }
    // Doubles as the leak check: 1 while a use of the part's model remains, 0 once every attach
    // has had its release.
    size_t ModelsHeld() { return game_.Loader().GetModelCount(); }

    modeltest::GameFolder game_;
    archivetest::WarningCounter warnings_;
};

TEST_F(BodyPartAttachment, ALeftRigidPartUsedTwiceSharesOneMirroredCopyAndGoesWithTheLastRelease) {
    VRK3ObjectBODY hand;
    Part(hand, "b_hand", "b\\hand.nif");
    FakeReference first, second;
    Skeleton skeleton({"Bip01 L Hand"});
    // Starts as true, the opposite of what a rigid part reports, so the check after the call
    // proves that the flag was written.
    bool skin = true;
    RefPtr<NiNode> one = hand.AttachToSkeleton(&first, &skin, BodyPart::LeftSide, skeleton.root);
    EXPECT_FALSE(skin);
    RefPtr<NiNode> two = hand.AttachToSkeleton(&second, &skin, BodyPart::LeftSide, skeleton.root);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The address is kept to show that the first release neither drops nor rebuilds the copy.
    NiNode* copy = hand.GetMirroredCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "COPY b_hand");
    EXPECT_TRUE(NiIsKindOf<ZVMirroredNode>(one.Get()));
    EXPECT_EQ(one->GetName(), "CLONE b_hand");
    EXPECT_EQ(two->GetName(), "CLONE b_hand");
    EXPECT_NE(one.Get(), two.Get());
    // Two attaches make two uses and two clones, yet one held model, because both clones and the
    // mirrored copy come from a single load.
    EXPECT_EQ(hand.GetUseCount(), 2);
    EXPECT_EQ(hand.GetCloneCount(), 2u);
    EXPECT_EQ(ModelsHeld(), 1u);

    hand.ReleasePartMesh(&first, BodyPart::LeftSide, false);
    EXPECT_EQ(hand.GetMirroredCopy(), copy) << "the second use still shows it";
    hand.ReleasePartMesh(&second, BodyPart::LeftSide, false);
    EXPECT_EQ(hand.GetMirroredCopy(), nullptr);
    EXPECT_EQ(hand.GetUseCount(), 0);
    EXPECT_EQ(hand.GetCloneCount(), 0u);
    EXPECT_EQ(hand.GetHeldSceneNode(), nullptr);
    EXPECT_EQ(ModelsHeld(), 0u) << "the model goes with the last release, in either order";
    EXPECT_EQ(warnings_.Count(), 0);
}

TEST_F(BodyPartAttachment, ARightRigidPartIsAPlainCloneOfTheModel) {
    VRK3ObjectBODY hand;
    Part(hand, "b_hand", "b\\hand.nif");
    FakeReference actor;
    Skeleton skeleton({});
    bool skin = true;
    RefPtr<NiNode> right = hand.AttachToSkeleton(&actor, &skin, BodyPart::RightSide, skeleton.root);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(NiIsKindOf<ZVMirroredNode>(right.Get()));
    EXPECT_EQ(right->GetName(), "CLONE b_hand");
    EXPECT_EQ(hand.GetMirroredCopy(), nullptr);
    hand.ReleasePartMesh(&actor, BodyPart::RightSide, skin);
    EXPECT_EQ(ModelsHeld(), 0u);
}

TEST_F(BodyPartAttachment, ASkinnedPartBindsEveryNumberedShapeToTheActorsBones) {
    VRK3ObjectBODY hand;
    Part(hand, "b_skinned_hand", "b\\skinned_hand.nif");
    FakeReference actor;
    Skeleton skeleton({"Bip01 L Hand", "Bip01 L Finger"});
    skeleton.root->SetTranslate(0, 0, 90);
    bool skin = false;
    RefPtr<NiNode> bound = hand.AttachToSkeleton(&actor, &skin, BodyPart::LeftSide, skeleton.root);
    EXPECT_TRUE(skin);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetParent(), skeleton.scene.Get()) << "beside the skeleton root";
    ASSERT_EQ(bound->GetChildCount(), 2u);
    // Child i is the shape numbered i in the file. Both shapes have the hand as bone 0, and their
    // skins must take the newly attached node as root parent, not one of the file's.
    for (unsigned i = 0; i < 2; ++i) {
        auto* shape = NiDynamicCast<NiGeometry>(bound->GetAt(i));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetName(), "Tri Left Hand " + std::to_string(i));
        NiSkinInstance* skinInstance = shape->GetSkinInstance();
        EXPECT_EQ(skinInstance->m_rootParent, bound.Get());
        EXPECT_EQ(skinInstance->m_bones[0], skeleton.Bone("Bip01 L Hand"));
    }
    // Checked outside the loop because shape 0 has a single bone and no entry 1 to read.
    EXPECT_EQ(NiDynamicCast<NiGeometry>(bound->GetAt(1))->GetSkinInstance()->m_bones[1],
              skeleton.Bone("Bip01 L Finger"));
    EXPECT_EQ(hand.GetMirroredCopy(), nullptr) << "skinned parts are not mirrored";
    EXPECT_EQ(warnings_.Count(), 0);
    hand.ReleasePartMesh(&actor, BodyPart::LeftSide, skin);
    EXPECT_EQ(ModelsHeld(), 0u);
}

TEST_F(BodyPartAttachment, AMissingBoneIsLoggedAloneThenReportedOnceWithABox) {
    VRK3ObjectBODY hand;
    Part(hand, "b_skinned_hand", "b\\skinned_hand.nif");
    FakeReference actor;
    Skeleton skeleton({"Bip01 L Hand"}); // no finger
    test::ModalAnswers answers;
    answers.Answer(win::IDYES);
    // Warnings are let through for this one call so that the box can come up. Quiet is restored
    // before the first assertion, which could otherwise leave the test with the setting still
    // changed.
    WarningsQuiet = false;
    bool skin = false;
    RefPtr<NiNode> bound = hand.AttachToSkeleton(&actor, &skin, BodyPart::LeftSide, skeleton.root);
    WarningsQuiet = true;
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetChildCount(), 2u) << "attached with the bones that were found";
    // One warning names the missing bone and only goes to the log; the other reports the whole
    // part and opens the box, hence a single question.
    EXPECT_EQ(warnings_.Count(), 2);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_NE(answers.asked()[0].text.find("NiBone problem with Hand for \"b_skinned_hand\"."),
              std::string::npos);
    std::string log;
    platform::ReadWholeFile("Warnings.txt", log);
    EXPECT_NE(log.find("NiBone \"Bip01 L Finger\" not found!"), std::string::npos);
    hand.ReleasePartMesh(&actor, BodyPart::LeftSide, skin);
}

TEST_F(BodyPartAttachment, APartWithoutItsShapeOrWithoutAModelIsReported) {
    VRK3ObjectBODY hand;
    Part(hand, "b_skinned_hand", "b\\skinned_hand.nif");
    // Replaces the data that Part set, so the hand shapes in the file no longer match. The attach
    // still gives a node, only without children, and it is released like any other.
    hand.SetPartData({BodyPart::Tail, 0, 0, BodyPart::TypeSkin}); // no "Tri Tail" in the model
    FakeReference actor;
    Skeleton skeleton({"Bip01 L Hand", "Bip01 L Finger"});
    bool skin = false;
    RefPtr<NiNode> bound = hand.AttachToSkeleton(&actor, &skin, BodyPart::NoSide, skeleton.root);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetChildCount(), 0u);
    EXPECT_EQ(warnings_.Count(), 1);
    hand.ReleasePartMesh(&actor, BodyPart::NoSide, skin);

    VRK3ObjectBODY nothing;
    Part(nothing, "b_none", "");
    EXPECT_EQ(nothing.AttachToSkeleton(&actor, &skin, BodyPart::NoSide, skeleton.root), nullptr);
    // Without a model nothing is attached or counted as a use, so no release follows. The warning
    // count carries over from the first half of the test.
    EXPECT_EQ(nothing.GetUseCount(), 0);
    EXPECT_EQ(warnings_.Count(), 1) << "a part without a model is no fault";
}

} // namespace
