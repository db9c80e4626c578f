/*
 * Clones the node, computes its world transform and sets the bound mode of its particle
 * controller. Cloning and FinishLink both reach the controller through SetDynamicBound, which has
 * FindParticleController search the subtree. UpdateWorldData leaves a following node to NiAVObject
 * and pins any other where its first update put it.
 */
#include "engine/NiZVParticleNode.h"

#include "engine/NiBoundingVolume.h"
#include "engine/NiParticleSystemController.h"

NI_IMPLEMENT_RTTI(NiZVParticleNode, NiZVAnimationNode)

NiObject* NiZVParticleNode::CreateClone() const {
    auto* copy = new NiZVParticleNode(true);
    CopyMembers(copy);
    return copy;
}

void NiZVParticleNode::CopyMembers(NiZVParticleNode* dest) const {
    NiZVAnimationNode::CopyMembers(dest);
    dest->SetFollow(GetFollow());
    // Comes after the base copy, because the search walks what dest holds by then. For a following
    // node the controller is left alone.
    if (!GetFollow()) SetDynamicBound(dest, true);
}

NiParticleSystemController* NiZVParticleNode::FindParticleController(NiObjectNET* object) {
    // Also covers a null child passed down by the recursion below.
    if (!object) return nullptr;
    if (NiTimeController* found = object->GetControllerOfType(&NiParticleSystemController::ms_RTTI))
        return static_cast<NiParticleSystemController*>(found);
    auto* node = NiDynamicCast<NiNode>(object);
    if (!node) return nullptr;
    // The search starts below the count of filled slots, as the engine's own walk does.
    for (unsigned i = node->GetChildCount(); i-- > 0;)
        if (NiParticleSystemController* found = FindParticleController(node->GetAt(i))) return found;
    return nullptr;
}

bool NiZVParticleNode::SetDynamicBound(NiObjectNET* object, bool dynamic) {
    NiParticleSystemController* controller = FindParticleController(object);
    if (!controller) return false;
    // The field has the opposite sense: 0 means dynamic.
    controller->m_staticTargetBound = dynamic ? 0 : 1;
    return true;
}

void NiZVParticleNode::FinishLink() {
    if (!GetFollow()) SetDynamicBound(this, true);
}

bool NiZVParticleNode::TestRay(NiPick&) {
    return false;
}

void NiZVParticleNode::UpdateWorldData() {
    if (GetFollow()) {
        NiAVObject::UpdateWorldData();
        return;
    }
    if (HasRuntimeFlag(FIRST_TIME)) {
        // Placed once where the parent puts it; from then on the local
        // transform is the world transform.
        NiAVObject::UpdateWorldData();
        // Without rotation or scaling, a parent at x = 10 and a local x of 1 give 11. Stored as
        // local, it keeps the node at 11 when the parent moves to 20.
        m_local.translate = m_world.translate;
        m_local.scale = m_world.scale;
    } else {
        m_world.rotate = m_local.rotate;
        m_world.translate = m_local.translate;
        m_world.scale = m_local.scale;
        if (m_worldCollision) m_worldCollision->UpdateWorldData(*m_modelCollision, m_world);
    }
    // Replaces the velocity in both non-following cases, so the parent's motion is not added.
    m_worldVelocity = m_velocity;
}

void NiZVParticleNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiZVAnimationNode::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiZVParticleNode"));
    lines.push_back(NiViewerLine("bFollow", GetFollow()));
}
