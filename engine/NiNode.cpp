/*
 * Keeps the child slots and effect list of a scene node and runs each pass over its subtree.
 * Children and effects are owned through RefPtr, while the links back (a child's parent, an
 * effect's affected nodes) are plain pointers, so code that changes one side has to change the
 * other in the same step. Property and effect states flow down from the parent, and world bounds
 * are merged upward from the children. Cloning takes two steps: CopyMembers builds the copies, and
 * FinishClone then points effects at their copies.
 */
#include "engine/NiNode.h"

#include <algorithm>

#include "engine/NiCullingProcess.h"
#include "engine/NiDynamicEffect.h"
#include "engine/NiDynamicEffectState.h"
#include "engine/NiPick.h"
#include "engine/NiPropertyState.h"

NI_IMPLEMENT_RTTI(NiNode, NiAVObject)

namespace {

void Forget(std::vector<NiNode*>& nodes, const NiNode* node) {
    auto it = std::find(nodes.begin(), nodes.end(), node);
    if (it != nodes.end()) nodes.erase(it);
}

} // namespace

NiNode::~NiNode() {
    // A child or effect can outlive this node through other references, so its pointer back is
    // cleared here; it would dangle otherwise.
    for (auto& c : m_children)
        if (c && c->m_parent == this) c->m_parent = nullptr;
    for (auto& e : m_effects)
        Forget(e->m_affectedNodes, this);
}

unsigned NiNode::GetChildCount() const {
    return unsigned(std::count_if(m_children.begin(), m_children.end(), [](auto& c) { return bool(c); }));
}

bool NiNode::WouldMakeCycle(const NiAVObject* child) const {
    for (const NiNode* n = this; n; n = n->GetParent())
        if (n == child) return true;
    return false;
}

void NiNode::AttachChild(NiAVObject* child, bool firstAvailable) {
    if (!child || WouldMakeCycle(child)) return;
    // The old parent's slot may hold the last reference, and DetachChild would then free the child
    // without this one. A child already listed here is detached too, so it gets a slot anew rather
    // than a second one.
    RefPtr<NiAVObject> hold = child;
    if (NiNode* old = child->m_parent) old->DetachChild(child);
    child->m_parent = this;
    if (firstAvailable) {
        for (auto& slot : m_children)
            if (!slot) { slot = child; return; }
    }
    m_children.emplace_back(child);
}

RefPtr<NiAVObject> NiNode::DetachChild(NiAVObject* child) {
    if (!child) return nullptr;
    for (unsigned i = 0; i < m_children.size(); ++i)
        if (m_children[i] == child) return DetachChildAt(i);
    return nullptr;
}

RefPtr<NiAVObject> NiNode::DetachChildAt(unsigned i) {
    if (i >= m_children.size()) return nullptr;
    RefPtr<NiAVObject> child = std::move(m_children[i]);
    // The slot is emptied, not erased, so the other children keep their indices: detaching slot 1
    // of 3 filled slots leaves an array count of 3 and a child count of 2.
    m_children[i] = nullptr;
    if (child && child->m_parent == this) child->m_parent = nullptr;
    return child;
}

RefPtr<NiAVObject> NiNode::SetAt(unsigned i, NiAVObject* child) {
    if (child && WouldMakeCycle(child)) return nullptr;
    RefPtr<NiAVObject> hold = child;
    // Detaching comes before the slot is read: when the child already sits in slot i, that slot is
    // empty by then and the method returns null.
    if (child && child->m_parent) child->m_parent->DetachChild(child);
    if (i >= m_children.size()) m_children.resize(size_t(i) + 1);
    RefPtr<NiAVObject> old = std::move(m_children[i]);
    if (old && old->m_parent == this) old->m_parent = nullptr;
    m_children[i] = child;
    if (child) child->m_parent = this;
    return old;
}

void NiNode::RemoveAllChildren() {
    for (auto& c : m_children)
        if (c && c->m_parent == this) c->m_parent = nullptr;
    m_children.clear();
}

void NiNode::CompactChildArray() {
    while (!m_children.empty() && !m_children.back()) m_children.pop_back();
}

void NiNode::AttachEffect(NiDynamicEffect* effect) {
    InsertEffect(unsigned(m_effects.size()), effect);
}

void NiNode::InsertEffect(unsigned index, NiDynamicEffect* effect) {
    if (!effect || std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end()) return;
    const size_t at = std::min<size_t>(index, m_effects.size());
    m_effects.emplace(m_effects.begin() + std::ptrdiff_t(at), effect);
    effect->m_affectedNodes.push_back(this);
}

bool NiNode::DetachEffect(NiDynamicEffect* effect) {
    auto it = std::find(m_effects.begin(), m_effects.end(), effect);
    if (it == m_effects.end()) return false;
    // Erasing the entry may drop the last reference, and the effect's node list is still needed
    // after it.
    RefPtr<NiDynamicEffect> hold = *it;
    m_effects.erase(it);
    Forget(hold->m_affectedNodes, this);
    return true;
}

void NiNode::DetachAllEffects() {
    for (auto& e : m_effects)
        Forget(e->m_affectedNodes, this);
    m_effects.clear();
}

void NiNode::UpdateDownwardPass(float time, bool runControllers, bool updateChildren) {
    // The qualified call runs this node's own controllers only. The override would run the whole
    // subtree's here, and the children's passes would then run them again.
    if (runControllers) NiAVObject::UpdateControllers(time);
    UpdateWorldData();
    // Index loops here and below: a controller or override may attach children.
    if (updateChildren)
        for (size_t i = 0; i < m_children.size(); ++i)
            if (NiAVObject* c = m_children[i]) c->UpdateDownwardPass(time, runControllers, updateChildren);
    // This merges the children's bounds, so it has to follow their passes. When updateChildren is
    // false it uses the bounds they already have.
    UpdateWorldBound();
}

void NiNode::UpdateUpwardPass() {
    UpdateWorldBound();
    if (GetParent()) GetParent()->UpdateUpwardPass();
}

void NiNode::UpdateControllers(float time) {
    NiAVObject::UpdateControllers(time);
    for (size_t i = 0; i < m_children.size(); ++i)
        if (NiAVObject* c = m_children[i]) c->UpdateControllers(time);
}

void NiNode::UpdateWorldBound() {
    BoundingSphere bound;
    for (auto& c : m_children)
        if (c) bound.Merge(c->GetWorldBound());
    if (bound.IsEmpty()) bound.center = m_world.translate;
    m_worldBound = bound;
}

void NiNode::UpdatePropertiesDownward(const NiPropertyState& parentState) {
    // Changing a copy lets this node's properties reach its own subtree but not its siblings.
    NiPropertyState state = parentState;
    state.Apply(m_properties);
    for (auto& c : m_children)
        if (c) c->UpdatePropertiesDownward(state);
}

void NiNode::UpdateEffectsDownward(const NiDynamicEffectState& parentState) {
    if (m_effects.empty()) {
        for (auto& c : m_children)
            if (c) c->UpdateEffectsDownward(parentState);
        return;
    }
    NiDynamicEffectState state = parentState;
    for (auto& e : m_effects) state.Add(e);
    for (auto& c : m_children)
        if (c) c->UpdateEffectsDownward(state);
}

void NiNode::OnDisplay(NiCullingProcess& culler) {
    m_flags |= DISPLAYED;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (NiAVObject* c = m_children[i]) c->Display(culler);
}

bool NiNode::TestRay(NiPick& pick) {
    // A miss on the merged bound skips the whole subtree, so the bounds have to be current before
    // a pick.
    if (!pick.RayHitsBound(m_worldBound)) return false;
    bool hit = false;
    // Index loop: a TestRay override may not change the tree, but stay safe if it does.
    for (size_t i = 0; i < m_children.size(); ++i) {
        NiAVObject* c = m_children[i];
        if (!c || (pick.ObservesAppCull() && c->GetAppCulled())) continue;
        // The |= operator does not short-circuit, so later children are still tested after a hit.
        hit |= c->TestRay(pick);
    }
    return hit;
}

NiAVObject* NiNode::GetObjectByName(const std::string& name) {
    if (GetName() == name) return this;
    for (auto& c : m_children)
        if (c)
            if (NiAVObject* found = c->GetObjectByName(name)) return found;
    return nullptr;
}

void NiNode::UpdateWorldVertices() {
    for (auto& c : m_children)
        if (c) c->UpdateWorldVertices();
}

void NiNode::FreeWorldVertices() {
    for (auto& c : m_children)
        if (c) c->FreeWorldVertices();
}

NiObject* NiNode::CreateClone() const {
    NiNode* copy = new NiNode;
    CopyMembers(copy);
    return copy;
}

void NiNode::CopyMembers(NiNode* dest) const {
    NiAVObject::CopyMembers(dest);
    dest->m_children.reserve(m_children.size());
    for (unsigned i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]) {
            dest->m_children.emplace_back();
            continue;
        }
        // Slots are copied by index, empty ones included, so a child has the same index in the
        // copy as in the original.
        RefPtr<NiObject> copy = m_children[i]->CreateClone();
        auto* child = NiDynamicCast<NiAVObject>(copy.Get());
        dest->SetAt(i, child);
    }
    // Redirected to the copies in FinishClone when the effects were copied too.
    for (auto& e : m_effects)
        dest->AttachEffect(e);
}

void NiNode::FinishClone() const {
    NiAVObject::FinishClone();
    // This runs on the original, and the map leads to its copy. An effect without an entry in the
    // map was not part of the clone, and the copied node goes on sharing it.
    if (auto* dest = static_cast<NiNode*>(FindClone(this)))
        for (auto& e : dest->m_effects)
            if (auto* copy = static_cast<NiDynamicEffect*>(FindClone(e))) {
                // CopyMembers had listed the copied node under the original effect. That entry has
                // to go before e is overwritten, while e still names the original.
                Forget(e->m_affectedNodes, dest);
                e = copy;
                copy->m_affectedNodes.push_back(dest);
            }
    for (auto& c : m_children)
        if (c) c->FinishClone();
}

bool NiNode::IsEqualTo(const NiObject* other) const {
    if (!NiAVObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiNode*>(other);
    if (m_children.size() != o->m_children.size() || m_effects.size() != o->m_effects.size()) return false;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (bool(m_children[i]) != bool(o->m_children[i])) return false;
        if (m_children[i] && !m_children[i]->IsEqualTo(o->m_children[i])) return false;
    }
    for (size_t i = 0; i < m_effects.size(); ++i)
        if (!m_effects[i]->IsEqualTo(o->m_effects[i])) return false;
    return true;
}

void NiNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiAVObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiNode"));
    lines.push_back(NiViewerLine("m_kChildren", (long long)GetChildCount()));
    lines.push_back(NiViewerLine("m_kEffectList", (long long)m_effects.size()));
}
