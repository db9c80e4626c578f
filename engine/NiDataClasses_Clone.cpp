// Link redirection after cloning, and the draw and pick rules of the special
// nodes among the data classes.

#include "engine/NiCamera.h"
#include "engine/NiCullingProcess.h"
#include "engine/NiEmitterModifier.h"
#include "engine/NiLODNode.h"
#include "engine/NiParticleModifier.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiPick.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiSwitchNode.h"

namespace {

// Returns the clone of a linked object if FindClone knows one; otherwise keeps the original, so a
// link to something that was not cloned still points at it.
template <class T>
T* Redirect(T* original) {
    NiObject* copy = NiObject::FindClone(original);
    return copy ? static_cast<T*>(copy) : original;
}

// Copies a linked chain in its order and returns the counted head, or null for an empty chain.
// Each copy is held by first or by its predecessor's m_next before obj lets go of it.
template <class T>
RefPtr<T> CopyChain(T* head, NiParticleSystemController* owner) {
    RefPtr<T> first;
    T* last = nullptr;
    for (T* m = head; m; m = m->m_next) {
        RefPtr<NiObject> obj = m->CreateClone();
        T* copy = static_cast<T*>(obj.Get());
        // Cut here so the last copy ends the chain, whatever CreateClone left in the link.
        copy->m_next = nullptr;
        copy->m_controller = owner;
        if (last) last->m_next = copy; else first = copy;
        last = copy;
    }
    return first;
}

}  // namespace

void NiParticleModifier::FinishClone() const {}
void NiEmitterModifier::FinishClone() const {}

void NiParticleSystemController::FinishClone() const {
    NiTimeController::FinishClone();
    auto* dest = static_cast<NiParticleSystemController*>(FindClone(this));
    if (!dest) return;
    dest->m_emitter = Redirect(m_emitter);
    // Each copy gets its own modifier chains pointing back at it.
    dest->m_modifiers = CopyChain(m_modifiers.Get(), dest);
    dest->m_colliders = static_cast<NiParticleCollider*>(CopyChain<NiParticleModifier>(m_colliders.Get(), dest).Get());
    dest->m_emitterModifier = CopyChain(m_emitterModifier.Get(), dest);
}

// Runs on the original and writes to its copy. A bone without a clone stays shared with the
// original skin.
void NiSkinInstance::FinishClone() const {
    auto* dest = static_cast<NiSkinInstance*>(FindClone(this));
    if (!dest) return;
    dest->m_rootParent = Redirect(m_rootParent);
    for (NiNode*& bone : dest->m_bones) bone = Redirect(bone);
}

void NiSwitchNode::OnDisplay(NiCullingProcess& culler) {
    m_flags |= DISPLAYED;
    if (NiAVObject* child = GetActiveChild()) child->Display(culler);
}

bool NiSwitchNode::TestRay(NiPick& pick) {
    NiAVObject* child = GetActiveChild();
    if (!child || (pick.ObservesAppCull() && child->GetAppCulled())) return false;
    return child->TestRay(pick);
}

// Chooses the child by scaled camera distance, and must do so before the base call, which displays
// the active child. With ranges 0-100 and 100-500, distance 60 and adjust 2 give 120, so index 1.
// Without a camera or a matching range the earlier index stays.
void NiLODNode::OnDisplay(NiCullingProcess& culler) {
    if (const NiCamera* camera = culler.GetCamera()) {
        float d = (GetWorldTransform() * m_lodCenter - camera->GetWorldTranslate()).Length();
        d *= camera->GetLODAdjust();
        for (unsigned i = 0; i < m_ranges.size(); ++i)
            if (d >= m_ranges[i].nearExtent && d < m_ranges[i].farExtent) { SetIndex(i); break; }
    }
    NiSwitchNode::OnDisplay(culler);
}
