// An actor reference's animation: binding keyframes to a skeleton, splitting
// them by body layer, the in-place walk, and playing groups by the clock.
#include "AnimationFixtures.h"
#include "objects/VRK3Sound.h"
#include "records/AnimGroupParser.h"
#include "records/Warnings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace anim_test;

// Converts frame numbers to seconds. Thirty frames last 2 s, so one frame is 1/15 s and frame 3
// falls at 0.2 s.
constexpr float kFrame = AnimFrameSeconds;

// Keeps alive what an Animation receives as raw pointers: skeleton, keyframes and group list. A
// test either calls Build or fills these members itself when it has to act between attaching the
// keyframes and adding the groups.
class AnimationTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The animation goes first because it was handed raw pointers into the group list. No
        // smart pointer owns that list, so it is deleted by hand.
        anim.reset();
        DeleteAnimGroupList(groups);
    }

    // The skeleton animated by the male base keyframes with the given groups.
    void Build(std::vector<std::pair<int, std::vector<int>>> list, bool split = true) {
        // Replacing the animation first destroys the old one while its groups, skeleton and
        // keyframes still exist. Build can therefore run several times in one test, as the loop
        // cases do. On the first call the group list is still null.
        anim = std::make_unique<Animation>();
        DeleteAnimGroupList(groups);
        skeleton = MakeSkeleton();
        keyframes = MakeKeyframes("Male Base Anim");
        // The position in a frame list is the action number. A looping group has Start, Stop, Loop
        // Start and Loop Stop in that order, so {0, 21, 6, 15} runs from 0 to 1.4 s and repeats
        // 0.4 to 1.0 s.
        groups = MakeGroups(std::move(list));
        ASSERT_TRUE(anim->Attach(keyframes.get(), skeleton.root.Get(), split, AnimKind::MaleBase));
        anim->AddAnimGroup(groups, AnimKind::MaleBase);
    }

    void Step(float seconds) {
        clock.Advance(seconds);
        // The negative time makes Update follow the test clock. A real time, such as the 2 s in
        // the walk test, poses the skeleton at that moment instead.
        anim->Update(nullptr, -1.0f, 0.0f, true);
    }

    // Declared first, so the test clock is installed before the first Animation is made and
    // removed after the other members are gone.
    ClockScope clock;
    Skeleton skeleton;
    std::unique_ptr<KeyframeEntry> keyframes;
    VRK3AnimGroup* groups = nullptr;
    std::unique_ptr<Animation> anim = std::make_unique<Animation>();
    Animation& animation() { return *anim; }
};

TEST_F(AnimationTest, KeyframesAreSplitByLayerAndTheWalkMovesToTheMovementRoot) {
    Build({{0, {0, 30, 0, 30}}});
    for (int layer = 0; layer < AnimLayer::Count; ++layer)
        ASSERT_NE(anim->GetSequence(AnimKind::MaleBase, layer), nullptr);
    EXPECT_EQ(anim->GetSequence(AnimKind::MaleBase, 1)->GetName(), "Male Base Anim Upper");
    // The forward motion taken out of "Bip01" lives in an added track named "MRT" in the lower
    // layer. The upper layer has no "Bip01" track, since that bone is driven from the lower one.
    EXPECT_NE(anim->GetSequence(AnimKind::MaleBase, 0)->FindController("MRT"), nullptr);
    EXPECT_EQ(anim->GetSequence(AnimKind::MaleBase, 1)->FindController("Bip01"), nullptr);
    ASSERT_NE(anim->GetMovementNode(), nullptr);
    // The movement node hangs beside "Bip01" and not above it, so its offset does not carry the
    // body along.
    EXPECT_EQ(anim->GetMovementNode()->GetParent(), skeleton.root.Get());
    // Idle walks 100 units a second in its loop (frames 0 to 30: 2 s).
    EXPECT_EQ(anim->GetGroupSpeed(0), 100);
    // The root keys run from x 0 to 400 in 4 s, so at 2 s the walk has covered 200 units. All of
    // it must show on the movement node and none on the body.
    anim->Update(nullptr, 2.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(skeleton.bip01->GetTranslate().x, 0.0f); // the body stays in place
    EXPECT_FLOAT_EQ(anim->GetMovementNode()->GetTranslate().x, 200.0f);
}

TEST_F(AnimationTest, ASourceSplitOnceIsOnlyClonedForTheNextActor) {
    Build({{0, {0, 30, 0, 30}}});
    // The split sequences are cached in the keyframe entry. A second Attach must find the same
    // pointer there and give the new actor its own clone with as many tracks.
    NiKeyframeSequence* shared = keyframes->layers[0].get();
    ASSERT_NE(shared, nullptr);
    Skeleton second = MakeSkeleton();
    Animation other;
    ASSERT_TRUE(other.Attach(keyframes.get(), second.root.Get(), true, AnimKind::MaleBase));
    EXPECT_EQ(keyframes->layers[0].get(), shared);
    EXPECT_NE(other.GetSequence(AnimKind::MaleBase, 0), anim->GetSequence(AnimKind::MaleBase, 0));
    EXPECT_EQ(shared->GetTracks().size(), other.GetSequence(AnimKind::MaleBase, 0)->GetTracks().size());
}

TEST(Animation, KeyframesWithoutLeftArmBonesCannotBeSplit) {
    ClockScope clock;
    Skeleton skeleton = MakeSkeleton();
    auto keyframes = MakeKeyframes("Female Base Anim", false);
    Animation animation;
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        // Attach still succeeds when the split is refused. The only signs are the warning and the
        // empty layers checked below.
        ASSERT_TRUE(animation.Attach(keyframes.get(), skeleton.root.Get(), true, AnimKind::FemaleBase));
    }
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.At(0).find("Female Base Anim animation keyframes do not belong to anim groups!"),
              std::string_view::npos);
    for (int layer = 0; layer < AnimLayer::Count; ++layer)
        EXPECT_EQ(animation.GetSequence(AnimKind::FemaleBase, layer), nullptr);
}

TEST(Animation, AModelWithoutBip01AnimatesWholeFromTheLowerLayer) {
    ClockScope clock;
    Skeleton skeleton = MakeSkeleton(true, false);
    auto keyframes = MakeKeyframes("Special Anim");
    Animation animation;
    ASSERT_TRUE(animation.Attach(keyframes.get(), skeleton.root.Get(), true, AnimKind::Special));
    ASSERT_NE(animation.GetSequence(AnimKind::Special, 0), nullptr);
    EXPECT_EQ(animation.GetSequence(AnimKind::Special, 1), nullptr);
    // The split was asked for, yet the left arm track sits in layer 0 with the rest, because there
    // is no "Bip01" to divide the body at.
    EXPECT_NE(animation.GetSequence(AnimKind::Special, 0)->FindController("Bip01 L UpperArm"), nullptr);
}

TEST(Animation, InPlaceConversionKeepsEveryKeyType) {
    // Only the root track takes the tested key type; the spine and arm tracks stay linear.
    for (uint32_t type : {LINKEY, BEZKEY, TCBKEY}) {
        SCOPED_TRACE(type);
        ClockScope clock;
        Skeleton skeleton = MakeSkeleton();
        auto keyframes = MakeKeyframes("Male Base Anim", true, type);
        Animation animation;
        ASSERT_TRUE(animation.Attach(keyframes.get(), skeleton.root.Get(), true, AnimKind::MaleBase));
        auto* root = NiDynamicCast<NiKeyframeController>(keyframes->layers[0]->FindController("Bip01"));
        auto* moved = NiDynamicCast<NiKeyframeController>(keyframes->layers[0]->FindController("MRT"));
        ASSERT_NE(root, nullptr);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->GetData()->m_translations.interpolation, type);
        EXPECT_FLOAT_EQ(moved->GetData()->m_translations.keys.back().value.x, 400.0f);
        // Each root key loses its x and keeps its z of 50, while the moved track still ends at x
        // 400. Together the two tracks hold the motion that was in one.
        for (const auto& key : root->GetData()->m_translations.keys) {
            EXPECT_EQ(key.value.x, 0.0f);
            EXPECT_EQ(key.value.z, 50.0f); // height stays
        }
    }
}

TEST_F(AnimationTest, AWalkThatDoesNotMoveWarnsAndATurnDoesNot) {
    skeleton = MakeSkeleton();
    keyframes = MakeKeyframes("Male Base Anim");
    ASSERT_TRUE(anim->Attach(keyframes.get(), skeleton.root.Get(), true, AnimKind::MaleBase));
    // Both loop over one instant of the keys' time range past their end: no motion.
    groups = MakeGroups({{53, {60, 90, 60, 90}}, {57, {60, 90, 60, 90}}});
    // Frames 60 to 90 are 4 s to 6 s, but the last key is at 4 s. The root stands at x 400 at both
    // ends of the loop, so the distance is 0. Only group 53, the walk, is expected to move.
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        anim->AddAnimGroup(groups, AnimKind::MaleBase);
    }
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.At(0).find(
                  "AnimGroup \"WalkForward\" for \"Skeleton\" was exported with \"Animate in Place\""),
              std::string_view::npos);
}

TEST_F(AnimationTest, IdleIsQueuedOnlyWhenNothingPlays) {
    Build({{53, {0, 30, 0, 30}}, {0, {0, 30, 0, 30}}});
    EXPECT_EQ(anim->GetQueuedGroup(), 0);
    Animation busy;
    Skeleton other = MakeSkeleton();
    ASSERT_TRUE(busy.Attach(keyframes.get(), other.root.Get(), true, AnimKind::MaleBase));
    // Something is queued before Idle arrives, so adding Idle must leave the queue alone. In the
    // animation from Build the queue was empty, and Idle went in although it came second in the
    // list.
    busy.SetQueuedGroup(53);
    VRK3AnimGroup* idle = MakeGroups({{0, {0, 30, 0, 30}}});
    busy.AddAnimGroup(idle, AnimKind::MaleBase);
    EXPECT_EQ(busy.GetQueuedGroup(), 53);
    // This list is not the fixture's, so TearDown would not free it.
    DeleteAnimGroupList(idle);
}

TEST_F(AnimationTest, TheFirstUpdateStartsIdleOnEveryLayer) {
    Build({{0, {3, 30, 3, 30}}});
    // A step of no length is enough: the update takes Idle from the queue, starts it in all layers
    // at its Start, frame 3 or 0.2 s, and leaves the queue empty.
    Step(0.0f);
    for (int layer = 0; layer < AnimLayer::Count; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(anim->GetCurrentGroup(layer), 0);
        EXPECT_NEAR(anim->GetLayerTime(layer), 3 * kFrame, 1e-5f);
        EXPECT_EQ(anim->GetActiveKind(layer), AnimKind::MaleBase);
    }
    EXPECT_EQ(anim->GetQueuedGroup(), NoAnimGroup);
}

// Scripted clock steps on a looping group: what the lower layer shows after each.
TEST_F(AnimationTest, LoopingGroupsFollowTheirLoopCountAndWrap) {
    struct Expect {
        float step; // seconds the clock advances
        int group;  // lower layer's group afterwards
        float time; // its time
        int loops;  // loops still to play
    };
    struct Case {
        const char* name;
        int loops;
        std::vector<Expect> steps;
    };
    // Idle: Start 0, Loop Start 0.4 s (frame 6), Loop Stop 1.0 s (15), Stop 1.4 s (21).
    const Case cases[] = {
        {"endless",
         -1,
         {{0.0f, 0, 0.0f, -1}, {1.03f, 0, 0.43f, -1}, {0.9f, 0, 0.73f, -1}, {5.0f, 0, 0.93f, -1}}},
        {"two loops",
         2,
         {{0.0f, 0, 0.0f, 2},
          {1.05f, 0, 0.45f, 1},
          {0.6f, 0, 0.45f, 0},
          {0.6f, 0, 1.05f, 0},
          {0.4f, 255, 1.4f, 0}}},
        {"excess of several loops", 3, {{0.0f, 0, 0.0f, 3}, {2.3f, 0, 0.5f, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({{0, {0, 21, 6, 15}}});
        // Build leaves Idle queued. Clearing it means only the PlayGroup call below decides what
        // plays and how often.
        anim->SetQueuedGroup(NoAnimGroup);
        anim->PlayGroup(0, 0, 1, c.loops);
        for (const Expect& e : c.steps) {
            Step(e.step);
            EXPECT_EQ(anim->GetCurrentGroup(0), e.group);
            EXPECT_NEAR(anim->GetLayerTime(0), e.time, 2e-3f);
            EXPECT_EQ(anim->GetLoopCount(0), e.loops);
        }
    }
}

TEST_F(AnimationTest, AQueuedGroupStartsWhenTheCurrentReachesItsStop) {
    // Idle's Stop equals its Loop Stop: the walk starts at the end of a loop.
    Build({{0, {0, 15, 0, 15}}, {53, {30, 45, 30, 45}}});
    Step(0.0f);
    // Mode 0 only queues the walk, while mode 1 in the other tests starts a group at once.
    anim->PlayGroup(53, 0, 0, -1);
    EXPECT_EQ(anim->GetQueuedGroup(), 53);
    Step(0.5f);
    EXPECT_EQ(anim->GetCurrentGroup(0), 0);
    // Idle reaches 1.1 s, past its Stop at 1.0 s. The walk begins exactly at its Start, frame 30
    // or 2.0 s; the 0.1 s left over is dropped.
    Step(0.6f);
    EXPECT_EQ(anim->GetCurrentGroup(0), 53);
    EXPECT_EQ(anim->GetQueuedGroup(), NoAnimGroup);
    EXPECT_NEAR(anim->GetLayerTime(0), 2.0f, 1e-4f);
}

TEST_F(AnimationTest, ALoopWithoutLengthRestartsAtItsStart) {
    // Loop Start and Loop Stop are both frame 9, 0.6 s, so there is no length to wrap the excess
    // time by. Each update that passes it must land on 0.6 s again and never run on to Stop at 2
    // s.
    Build({{0, {0, 30, 9, 9}}});
    anim->SetQueuedGroup(NoAnimGroup);
    anim->PlayGroup(0, 0, 1, -1);
    Step(1.0f);
    EXPECT_NEAR(anim->GetLayerTime(0), 9 * kFrame, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(anim->GetLayerTime(0), 9 * kFrame, 1e-4f);
    EXPECT_EQ(anim->GetCurrentGroup(0), 0);
}

TEST_F(AnimationTest, AnAttackEndsInOneSlowUpdateAndASwingStepsOneActionAtATime) {
    std::vector<int> swing(39);
    // Action i sits at frame i, so 5 s would pass all 39 actions if one update could take more
    // than one.
    for (int i = 0; i < 39; ++i)
        swing[static_cast<size_t>(i)] = i;
    Build({{131, {0, 5, 10}}, {141, swing}});
    anim->SetQueuedGroup(NoAnimGroup);
    anim->PlayGroup(131, 1, 1, -1);
    EXPECT_EQ(anim->GetCurrentGroup(1), 131);
    // The 5 s pass every action of the attack. It ends in this one update with its time held at
    // the last frame, 10, even though the loop count was endless.
    Step(5.0f);
    EXPECT_EQ(anim->GetCurrentGroup(1), NoAnimGroup);
    EXPECT_NEAR(anim->GetLayerTime(1), 10 * kFrame, 1e-4f);

    anim->PlayGroup(141, 1, 5, 1); // slash
    EXPECT_EQ(anim->GetCurrentAction(1), 6);
    Step(5.0f);
    EXPECT_EQ(anim->GetCurrentAction(1), 7);
    Step(5.0f);
    EXPECT_EQ(anim->GetCurrentAction(1), 8);
    anim->PlayGroup(141, 1, 2, 1); // a mode the melee groups refuse
    // A refused call changes nothing, so the swing stays at the action it had reached.
    EXPECT_EQ(anim->GetCurrentAction(1), 8);
}

TEST_F(AnimationTest, NextAndPreviousGroupsWrapOverTheInstalledOnes) {
    Build({{0, {0, 30, 0, 30}}, {53, {0, 30, 0, 30}}, {149, {0, 30, 0, 30}}});
    anim->SetQueuedGroup(NoAnimGroup);
    EXPECT_EQ(anim->PrevAnimGroup(0), 149);
    EXPECT_EQ(anim->PrevAnimGroup(149), 53);
    EXPECT_EQ(anim->NextAnimGroup(0), 53);
    EXPECT_EQ(anim->NextAnimGroup(149), 0);
    Animation empty;
    EXPECT_EQ(empty.NextAnimGroup(0), NoAnimGroup);
    EXPECT_EQ(empty.PrevAnimGroup(0), NoAnimGroup);
}

// The sound player is a plain function pointer and cannot capture, so what it records has to live
// outside the test.
std::vector<std::string> played;
void RecordSound(const char* path) {
    played.emplace_back(path);
}

TEST_F(AnimationTest, ASharedGroupPlaysItsSoundsFromTheLowerLayerOnly) {
    skeleton = MakeSkeleton();
    keyframes = MakeKeyframes("Male Base Anim");
    ASSERT_TRUE(anim->Attach(keyframes.get(), skeleton.root.Get(), true, AnimKind::MaleBase));
    groups = MakeGroups({{0, {0, 30, 0, 30}}});
    VRK3Sound sound;
    sound.SetFileName("Fx\\step.wav");
    AnimSoundEntry key;
    key.frame = 3; // 0.2 s
    key.sound = &sound;
    // The key is added before the animation gets the group. Build would add the group at once, so
    // this test does those steps itself.
    groups->AddSound(key);
    anim->AddAnimGroup(groups, AnimKind::MaleBase);
    played.clear();
    const AnimationSoundPlayer previous = SetAnimationSoundPlayer(&RecordSound);
    Step(0.0f);
    // This step crosses the key at 0.2 s in all three layers, because they run the same group at
    // the same time.
    Step(0.5f);
    // Put back before the checks, so that a failed ASSERT cannot leave the recorder installed for
    // later tests.
    SetAnimationSoundPlayer(previous);
    // Three layers play Idle; its key sounds once, from the lower one.
    EXPECT_EQ(anim->GetCurrentGroup(1), 0);
    EXPECT_EQ(anim->GetCurrentGroup(2), 0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], "Data Files\\Sound\\Fx\\step.wav");
}

TEST_F(AnimationTest, ThePoseOfEachLayerFollowsItsOwnTime) {
    Build({{0, {0, 60, 0, 60}}});
    Step(0.0f);
    const float spineAtStart = skeleton.spine1->GetTranslate().z;
    Step(1.0f);
    EXPECT_GT(skeleton.spine1->GetTranslate().z, spineAtStart);
    // The spine rises from 10 to 30 in 4 s, so after 1 s it is at 15; the arm moves out by the
    // same amounts along x. The loop is 4 s long, so nothing has wrapped yet.
    EXPECT_NEAR(skeleton.spine1->GetTranslate().z, 15.0f, 0.01f);
    EXPECT_NEAR(skeleton.leftUpperArm->GetTranslate().x, 15.0f, 0.01f);
}

} // namespace
