/*
 * Builds mirrored nodes and computes their reflected world transform. Both constructors and
 * CopyMembers go through AttachStencilProperty, so a new node ends up with the source's stencil
 * property or the shared one. Copying a node runs under the clone lock with its own clone map.
 */
#include "engine/ZVMirroredNode.h"

#include <mutex>

#include "engine/NiBoundingVolume.h"
#include "engine/NiStencilProperty.h"

NI_IMPLEMENT_RTTI(ZVMirroredNode, NiNode)

NiStencilProperty* ZVMirroredNode::GetSharedStencilProperty() {
    // Lives until the program ends; each mirrored node holds a reference.
    static const RefPtr<NiStencilProperty> shared = [] {
        // Only the draw mode matters here; stencilling itself is switched off.
        auto stencil = MakeRef<NiStencilProperty>();
        stencil->SetDrawMode(NiStencilProperty::DRAW_CW);
        stencil->SetStencilOn(false);
        return stencil;
    }();
    return shared;
}

ZVMirroredNode::ZVMirroredNode() {
    AttachStencilProperty();
}

ZVMirroredNode::ZVMirroredNode(const NiAVObject* source) {
    std::lock_guard<std::recursive_mutex> guard(GetCloneLock());
    if (auto* node = NiDynamicCast<NiNode>(source)) {
        NiCloneMap map;
        // The map lives on this stack frame, so the previous one must be put back before
        // returning. FinishClone has to run while this map is still set.
        NiCloneMap* previous = GetCloneMap();
        SetCloneMap(&map);
        CopyMembers(node, this);
        node->FinishClone();
        SetCloneMap(previous);
        return;
    }
    AttachStencilProperty();
    // A null source leaves an empty mirrored node.
    if (!source) return;
    RefPtr<NiObject> copy = source->Clone();
    if (auto* child = NiDynamicCast<NiAVObject>(copy.Get())) AttachChild(child);
}

void ZVMirroredNode::AttachStencilProperty() {
    if (GetProperty(NiProperty::STENCIL)) return;
    GetPropertyList().AddHead(GetSharedStencilProperty());
}

void ZVMirroredNode::CopyMembers(const NiNode* source, ZVMirroredNode* copy) {
    // Removed first, so that a stencil property copied from the source does not become a second
    // one. The attach at the end fills the gap if the source had none.
    copy->RemoveProperty(NiProperty::STENCIL);
    source->NiNode::CopyMembers(copy);
    copy->AttachStencilProperty();
}

NiObject* ZVMirroredNode::CreateClone() const {
    auto* copy = new ZVMirroredNode;
    CopyMembers(this, copy);
    return copy;
}

void ZVMirroredNode::UpdateWorldData() {
    // Only the rotation is negated, not the translation: the node's origin stays put and its
    // contents flip about it. Under a mirrored parent the two factors of -1 cancel.
    const Matrix3 mirrored = m_local.rotate * -1.0f;
    if (NiNode* parent = GetParent()) {
        const NiTransform& pw = parent->GetWorldTransform();
        m_world.rotate = pw.rotate * mirrored;
        m_world.translate = pw.translate + pw.rotate * m_local.translate * pw.scale;
        m_world.scale = pw.scale * m_local.scale;
        m_worldVelocity = pw.rotate * m_velocity + parent->GetWorldVelocity();
    } else {
        m_world.rotate = mirrored;
        m_world.translate = m_local.translate;
        m_world.scale = m_local.scale;
        m_worldVelocity = m_velocity;
    }
    // Must follow the branches above, as it reads the finished m_world.
    if (m_worldCollision) m_worldCollision->UpdateWorldData(*m_modelCollision, m_world);
}

void ZVMirroredNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiNode::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("ZVMirroredNode"));
}
