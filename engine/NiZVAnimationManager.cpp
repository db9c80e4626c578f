/*
 * Runs a separate update pass over registered animation nodes and keeps the array in step with
 * each node's MANAGED bit. Nodes usually enter from their own downward update; they leave when the
 * pass drops them, when their subtree is detached or when the manager is destroyed. During the
 * pass the shared s_managerPass is raised, and the nodes check it against MANAGED to decide
 * whether an update is meant for them.
 */
#include "engine/NiZVAnimationManager.h"

#include <cstdio>

#include "engine/NiCamera.h"
#include "engine/NiZVAnimationNode.h"

NI_IMPLEMENT_RTTI(NiZVAnimationManager, NiNode)

NiZVAnimationManager::~NiZVAnimationManager() {
    // Nodes can outlive the manager. With the bit left on they would ignore ordinary updates and
    // never register again.
    for (RefPtr<NiZVAnimationNode>& node : m_managed)
        node->SetRuntimeFlag(NiZVAnimationNode::MANAGED, false);
    m_managed.clear();
}

// The assignment copies nothing: the copy's array starts empty, and its
// animation nodes hand themselves over at their first update.
NI_IMPLEMENT_DATA_CLONE(NiZVAnimationManager, NiNode)

void NiZVAnimationManager::AddManagedNode(NiZVAnimationNode* node) {
    if (!node) return;
    m_managed.emplace_back(node);
    node->SetRuntimeFlag(NiZVAnimationNode::MANAGED, true);
}

int NiZVAnimationManager::FindManaged(const NiZVAnimationNode* node) const {
    for (size_t i = m_managed.size(); i-- > 0;)
        if (m_managed[i] == node) return int(i);
    return -1;
}

bool NiZVAnimationManager::IsManaged(const NiZVAnimationNode* node) const {
    return node && FindManaged(node) >= 0;
}

NiZVAnimationNode* NiZVAnimationManager::GetManagedAt(unsigned index) const {
    return index < m_managed.size() ? m_managed[index].Get() : nullptr;
}

bool NiZVAnimationManager::RemoveManagedNode(NiZVAnimationNode* node) {
    const int index = FindManaged(node);
    if (index < 0) return false;
    RemoveManagedNodeAt(unsigned(index));
    return true;
}

void NiZVAnimationManager::RemoveManagedNodeAt(unsigned index) {
    if (index >= m_managed.size()) return;
    // Moving the reference out keeps the node alive while its bit is cleared. Removing index 1
    // from A, B, C then leaves A, C; the test below avoids moving the last entry onto itself.
    RefPtr<NiZVAnimationNode> node = std::move(m_managed[index]);
    node->SetRuntimeFlag(NiZVAnimationNode::MANAGED, false);
    if (index + 1 < m_managed.size()) m_managed[index] = std::move(m_managed.back());
    m_managed.pop_back();
}

void NiZVAnimationManager::UpdateManagedNodes(float time, const NiCamera* camera) {
    NiZVAnimationNode::s_managerPass = true;
    // Walking backwards suits the removal: the last entry, which fills index i, has normally been
    // visited already.
    for (size_t i = m_managed.size(); i-- > 0;) {
        if (i >= m_managed.size()) continue; // an update took entries out
        NiZVAnimationNode* node = m_managed[i];
        // A count of 1 means that only this array still holds the node, so dropping the entry
        // frees it.
        if (node->GetRefCount() == 1 || !node->GetAnimated()) {
            RemoveManagedNodeAt(unsigned(i));
            continue;
        }
        // Keeps the node alive to the end of this step even if its own update removes it from the
        // array.
        RefPtr<NiZVAnimationNode> hold = node;
        if ((node->GetFlags() & NiAVObject::DISPLAYED) || !camera) {
            node->Update(time, true, true);
        } else {
            const BoundingSphere& bound = node->GetWorldBound();
            // Measures to the near side of the bound: a centre 1000 away with radius 128 gives
            // 872.
            const float distance = (bound.center - camera->GetWorldTranslate()).Length() - bound.radius;
            if (distance > camera->GetViewFrustum().m_fFar)
                node->UpdateControllers(time);
            else
                node->Update(time, true, true);
        }
        // Cleared after it has been read, so the next pass sees the bit only if it is set again in
        // between.
        node->SetFlagBits(NiAVObject::DISPLAYED, false);
    }
    NiZVAnimationNode::s_managerPass = false;
}

void NiZVAnimationManager::RemoveManagedSubtree(NiAVObject* object) {
    auto* node = NiDynamicCast<NiNode>(object);
    if (!node) return;
    if (auto* animation = NiDynamicCast<NiZVAnimationNode>(node))
        if (animation->GetAnimated()) RemoveManagedNode(animation);
    for (unsigned i = 0; i < node->GetArrayCount(); ++i)
        RemoveManagedSubtree(node->GetAt(i));
}

RefPtr<NiAVObject> NiZVAnimationManager::DetachChild(NiAVObject* child) {
    if (!child) return nullptr;
    for (unsigned i = 0; i < GetArrayCount(); ++i)
        if (GetAt(i) == child) return DetachChildAt(i);
    return nullptr;
}

RefPtr<NiAVObject> NiZVAnimationManager::DetachChildAt(unsigned i) {
    // Must come before the base call, while the child is still reachable at index i.
    if (!m_managed.empty())
        if (auto* node = NiDynamicCast<NiNode>(GetAt(i))) {
            if (auto* animation = NiDynamicCast<NiZVAnimationNode>(node))
                if (animation->GetAnimated()) RemoveManagedNode(animation);
            for (unsigned c = 0; c < node->GetArrayCount(); ++c)
                RemoveManagedSubtree(node->GetAt(c));
        }
    return NiNode::DetachChildAt(i);
}

void NiZVAnimationManager::GetViewerStrings(std::vector<std::string>& lines) const {
    NiNode::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiZVAnimationManager"));
    char text[32];
    std::snprintf(text, sizeof text, "%u", GetManagedCount());
    lines.push_back(NiViewerLine("Managed Nodes", std::string(text)));
}
