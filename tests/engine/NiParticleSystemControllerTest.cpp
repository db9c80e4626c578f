/*
 * Clones trees whose controllers and skins point at other objects in the same tree, and checks
 * that the copies point into the copied tree. A particle system's emitter and a skin's bones are
 * siblings of the geometry that uses them, so cloning has to redirect those links and not just
 * copy them.
 */
#include "engine/NiParticleSystemController.h"

#include <gtest/gtest.h>

#include "engine/NiGravity.h"
#include "engine/NiNode.h"
#include "engine/NiParticles.h"
#include "engine/NiSkinInstance.h"

TEST(NiParticleSystemController, CloneGetsItsOwnEmitterAndModifiers) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> emitter = new NiNode;
    emitter->SetName("emitter");
    RefPtr<NiParticles> particles = new NiParticles;
    root->AttachChild(emitter);
    root->AttachChild(particles);
    RefPtr<NiParticleSystemController> ctrl = new NiParticleSystemController;
    ctrl->SetEmitter(emitter);
    RefPtr<NiGravity> gravity = new NiGravity;
    gravity->m_force = 9.8f;
    // The modifier carries a back link to its controller, which the clone must aim at the copied
    // controller.
    gravity->m_controller = ctrl;
    ctrl->m_modifiers = gravity;
    ctrl->SetTarget(particles);

    RefPtr<NiObject> copyObj = root->Clone();
    auto* copy = static_cast<NiNode*>(copyObj.Get());
    auto* copyCtrl = copy->GetAt(1)->GetControllerOfType<NiParticleSystemController>();
    ASSERT_NE(copyCtrl, nullptr);
    EXPECT_EQ(copyCtrl->GetEmitter(), copy->GetAt(0));
    ASSERT_NE(copyCtrl->m_modifiers, nullptr);
    EXPECT_NE(copyCtrl->m_modifiers.Get(), gravity.Get());
    EXPECT_EQ(copyCtrl->m_modifiers->m_controller, copyCtrl);
    // Equal although the emitters are different objects, so the comparison does not go by address.
    EXPECT_TRUE(copyCtrl->IsEqualTo(ctrl));
    // Changing the copy's force from 9.8 to 1.0 shows that the comparison reaches into the
    // modifiers.
    static_cast<NiGravity*>(copyCtrl->m_modifiers.Get())->m_force = 1.0f;
    EXPECT_FALSE(copyCtrl->IsEqualTo(ctrl));
}

TEST(NiSkinInstance, CloneBindsToTheCopiedBones) {
    RefPtr<NiNode> root = new NiNode, bone = new NiNode;
    RefPtr<NiParticles> skinned = new NiParticles;  // any geometry will do
    root->AttachChild(bone);
    root->AttachChild(skinned);
    RefPtr<NiSkinInstance> skin = new NiSkinInstance;
    skin->m_rootParent = root;
    skin->m_bones = {bone};
    skinned->SetSkinInstance(skin);
    RefPtr<NiObject> copyObj = root->Clone();
    auto* copy = static_cast<NiNode*>(copyObj.Get());
    NiSkinInstance* copySkin = static_cast<NiGeometry*>(copy->GetAt(1))->GetSkinInstance();
    ASSERT_NE(copySkin, nullptr);
    EXPECT_NE(copySkin, skin.Get());
    EXPECT_EQ(copySkin->m_rootParent, copy);
    EXPECT_EQ(copySkin->m_bones[0], copy->GetAt(0));
}
