/*
 * Pins down how time controllers attach to objects, map time and drive their targets. A controller
 * sits in its target's list, and SetTarget keeps both sides in step. When the target updates, its
 * controllers sample their keys and write the result into its local transform or its culled flag.
 * The key curves are also evaluated on their own.
 */
#include "engine/NiTimeController.h"

#include <gtest/gtest.h>

#include "engine/NiAnimationKey.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiNode.h"
#include "engine/NiVisController.h"

TEST(NiTimeController, SetTargetMovesTheControllerBetweenLists) {
    RefPtr<NiNode> a = new NiNode, b = new NiNode;
    RefPtr<NiKeyframeController> kf = new NiKeyframeController;
    RefPtr<NiVisController> vis = new NiVisController;
    kf->SetTarget(a);
    vis->SetTarget(a);
    EXPECT_EQ(a->GetControllers(), vis.Get());  // the newest goes to the front
    EXPECT_EQ(a->GetControllerOfType<NiKeyframeController>(), kf.Get());
    kf->SetTarget(b);
    EXPECT_EQ(a->GetControllerList().size(), 1u);
    EXPECT_EQ(b->GetControllers(), kf.Get());
    EXPECT_EQ(kf->GetTarget(), b.Get());
    kf->SetTarget(nullptr);
    EXPECT_EQ(b->GetControllers(), nullptr);
    // The list of a target holds a counted reference to the controller, so clearing the target
    // must release it.
    EXPECT_EQ(kf->GetRefCount(), 1u);  // only the test's reference is left
    EXPECT_TRUE(a->RemoveController(vis));
    EXPECT_EQ(vis->GetTarget(), nullptr);
}

TEST(NiTimeController, TargetThatGoesAwayLeavesNoDanglingPointer) {
    RefPtr<NiKeyframeController> kf = new NiKeyframeController;
    {
        RefPtr<NiNode> node = new NiNode;
        kf->SetTarget(node);
    }
    // The controller does not keep its target alive: the node dies with the inner scope and clears
    // this pointer on its way out.
    EXPECT_EQ(kf->GetTarget(), nullptr);
}

TEST(NiTimeController, ScaledTimeFollowsTheCycleType) {
    NiKeyframeController c;
    c.m_startTime = 1.0f;
    c.m_stopTime = 3.0f;
    struct Case { NiTimeController::CycleType cycle; float time, expected; };
    // The range 1 to 3 is 2 long. LOOP at 3.5 is 2.5 past the start, wraps to 0.5 and gives 1.5;
    // at 0.5 it wraps backwards to 2.5. REVERSE at 3.5 has overshot the end by 0.5 and runs back
    // to 2.5; at 5.5 it is 0.5 into the next forward run, giving 1.5.
    const Case cases[] = {
        {NiTimeController::CLAMP, 0.0f, 1.0f}, {NiTimeController::CLAMP, 2.5f, 2.5f}, {NiTimeController::CLAMP, 9.0f, 3.0f},
        {NiTimeController::LOOP, 3.5f, 1.5f},  {NiTimeController::LOOP, 0.5f, 2.5f},
        {NiTimeController::REVERSE, 3.5f, 2.5f}, {NiTimeController::REVERSE, 5.5f, 1.5f},
    };
    for (const Case& k : cases) {
        c.SetCycleType(k.cycle);
        EXPECT_NEAR(c.ComputeScaledTime(k.time), k.expected, 1e-5f) << int(k.cycle) << " at " << k.time;
    }
    c.SetCycleType(NiTimeController::CLAMP);
    c.SetFrequency(2.0f);
    c.SetPhase(0.5f);
    // Frequency is applied before phase: 1.0 * 2 + 0.5 = 2.5. Adding the phase first would give
    // 3.0.
    EXPECT_NEAR(c.ComputeScaledTime(1.0f), 2.5f, 1e-5f);
}

TEST(NiAnimationKey, CurvesInterpolateByTheirType) {
    NiFloatKeyGroup curve;
    curve.keys.resize(2);
    // The first key keeps time 0 and value 0, so the curve climbs from 0 to 10 over one unit of
    // time.
    curve.keys[1].time = 1.0f;
    curve.keys[1].value = 10.0f;
    EXPECT_FLOAT_EQ(NiEvaluate(curve, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(NiEvaluate(curve, -1.0f), 0.0f);  // clamped
    EXPECT_FLOAT_EQ(NiEvaluate(curve, 5.0f), 10.0f);
    curve.interpolation = STEPKEY;
    EXPECT_FLOAT_EQ(NiEvaluate(curve, 0.9f), 0.0f);
    curve.interpolation = BEZKEY;  // zero tangents: eased, symmetric
    EXPECT_FLOAT_EQ(NiEvaluate(curve, 0.5f), 5.0f);
    EXPECT_LT(NiEvaluate(curve, 0.25f), 2.5f);
    NiPosKeyGroup empty;
    EXPECT_EQ(NiEvaluate(empty, 1.0f), Point3());
}

TEST(NiKeyframeController, MovesItsTargetDuringUpdate) {
    RefPtr<NiNode> root = new NiNode, arm = new NiNode;
    root->AttachChild(arm);
    RefPtr<NiKeyframeData> data = new NiKeyframeData;
    data->m_translations.keys.resize(2);
    data->m_translations.keys[1].time = 2.0f;
    data->m_translations.keys[1].value = {10, 0, 0};
    data->m_rotationKeys.resize(2);
    data->m_rotationKeys[1].time = 2.0f;
    data->m_rotationKeys[1].value.FromRotation(Matrix3::ZRotation(1.0f));
    RefPtr<NiKeyframeController> kf = new NiKeyframeController;
    kf->SetData(data);
    kf->m_stopTime = 2.0f;
    kf->SetTarget(arm);
    // Time 1 is halfway between the keys at 0 and 2, hence half the translation (5) and half the
    // angle (0.5).
    root->Update(1.0f);
    EXPECT_NEAR(arm->GetTranslate().x, 5.0f, 1e-5f);
    EXPECT_NEAR(arm->GetWorldTranslate().x, 5.0f, 1e-5f);  // world data follows in the same pass
    Matrix3 half = Matrix3::ZRotation(0.5f);
    EXPECT_NEAR(arm->GetRotate()[0][1], half[0][1], 1e-5f);
    root->Update(1.0f, false);  // controllers not run: nothing moves
    // A controller run would put x back to 5, so a lasting 0 shows that the false argument really
    // skipped them.
    arm->SetTranslate(0, 0, 0);
    root->Update(1.0f, false);
    EXPECT_EQ(arm->GetTranslate().x, 0.0f);
}

TEST(NiVisController, HidesAndShowsByItsKeys) {
    RefPtr<NiNode> node = new NiNode;
    RefPtr<NiVisData> data = new NiVisData;
    data->m_keys = {{0.0f, 1}, {1.0f, 0}, {2.0f, 1}};
    RefPtr<NiVisController> vis = new NiVisController;
    vis->SetData(data);
    vis->m_stopTime = 3.0f;
    vis->SetTarget(node);
    // The latest key at or before the time decides: 1.5 falls under the key at 1.0 (hidden), 2.5
    // under the one at 2.0 (shown).
    node->Update(1.5f);
    EXPECT_TRUE(node->GetAppCulled());
    node->Update(2.5f);
    EXPECT_FALSE(node->GetAppCulled());
}
