/*
 * Keeps an object's world-space state in step with its local transform and its parent's world
 * data, and supplies default behaviour for subclasses to override. An update first runs down
 * (controllers, world data, bound) and then climbs the parents to refresh their bounds. Property
 * and effect updates instead collect state from the ancestors and hand it to a virtual downward
 * call. The world collision volume is a clone of the model-space one and is derived from it again
 * each time the world transform is recomputed here.
 */
#include "engine/NiAVObject.h"

#include <cstdio>

#include "engine/NiBoundingVolume.h"
#include "engine/NiCullingProcess.h"
#include "engine/NiDynamicEffectState.h"
#include "engine/NiNode.h"
#include "engine/NiPropertyState.h"
#include "engine/NiTimeController.h"

NI_IMPLEMENT_RTTI(NiAVObject, NiObjectNET)

NiAVObject::NiAVObject() = default;
// Defined here because the header only forward-declares NiBoundingVolume, and destroying the
// unique_ptr members needs the complete type.
NiAVObject::~NiAVObject() = default;

void NiAVObject::AttachProperty(NiProperty* prop) {
    if (!prop) return;
    // Keeps prop alive while the old property is released below.
    RefPtr<NiProperty> hold = prop;
    if (NiProperty* old = m_properties.FindType(prop->Type())) {
        // Already attached, so it keeps its place in the list.
        if (old == prop) return;
        m_properties.Remove(old);
    }
    m_properties.AddHead(prop);
}

bool NiAVObject::DetachProperty(NiProperty* prop) { return m_properties.Remove(prop); }

RefPtr<NiProperty> NiAVObject::RemoveProperty(int type) {
    // Holding a reference before Remove keeps the property alive if the list had the last one. The
    // caller gets that reference, or null when the type is absent.
    RefPtr<NiProperty> prop = m_properties.FindType(type);
    if (prop) m_properties.Remove(prop);
    return prop;
}

void NiAVObject::SetCollisionVolume(std::unique_ptr<NiBoundingVolume> volume) {
    m_modelCollision = std::move(volume);
    // Cloning gives the world copy the same concrete type as the model volume, which the casts in
    // UpdateWorldData rely on. A null volume clears both.
    m_worldCollision = m_modelCollision ? m_modelCollision->Clone() : nullptr;
    if (m_worldCollision) m_worldCollision->UpdateWorldData(*m_modelCollision, m_world);
}

void NiAVObject::Update(float time, bool runControllers, bool updateChildren) {
    UpdateDownwardPass(time, runControllers, updateChildren);
    // The downward pass has already refreshed this object's bound, so the climb starts at the
    // parent.
    if (m_parent) m_parent->UpdateUpwardPass();
}

void NiAVObject::UpdateDownwardPass(float time, bool runControllers, bool /*updateChildren*/) {
    // Controllers run first because they may change the local transform the next steps build on.
    // The qualified name selects this class's version even where a subclass overrides
    // UpdateControllers.
    if (runControllers) NiAVObject::UpdateControllers(time);
    UpdateWorldData();
    UpdateWorldBound();
}

void NiAVObject::UpdateUpwardPass() {
    UpdateWorldBound();
    if (m_parent) m_parent->UpdateUpwardPass();
}

void NiAVObject::UpdateControllers(float time) {
    // Index loops: a controller may take itself off its target.
    const auto& own = GetControllerList();
    for (size_t i = 0; i < own.size(); ++i) {
        // The local reference keeps the controller alive through its own Update if it detaches
        // itself.
        RefPtr<NiTimeController> c = own[i];
        if (c->GetActive()) c->Update(time);
    }
    for (size_t p = 0; p < m_properties.size(); ++p) {
        RefPtr<NiProperty> prop = m_properties[p];
        const auto& list = prop->GetControllerList();
        for (size_t i = 0; i < list.size(); ++i) {
            RefPtr<NiTimeController> c = list[i];
            if (c->GetActive()) c->Update(time);
        }
    }
}

void NiAVObject::UpdateWorldData() {
    if (m_parent) {
        const NiTransform& pw = m_parent->m_world;
        m_world = pw * m_local;
        // The parent's scale does not enter here. Under an unrotated parent moving at (1,0,0), a
        // local velocity of (0,2,0) becomes (1,2,0).
        m_worldVelocity = pw.rotate * m_velocity + m_parent->m_worldVelocity;
    } else {
        m_world = m_local;
        m_worldVelocity = m_velocity;
    }
    if (m_worldCollision) m_worldCollision->UpdateWorldData(*m_modelCollision, m_world);
}

void NiAVObject::GatherParentStates(NiPropertyState& props, NiDynamicEffectState& effects) const {
    std::vector<const NiNode*> chain;
    // Collected nearest first, then applied in reverse. For root > A > this object the chain is
    // {A, root}, and root is applied before A. This object's own properties are not included.
    for (const NiNode* p = m_parent; p; p = p->GetParent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        props.Apply((*it)->GetPropertyList());
        for (auto& e : (*it)->GetEffectList()) effects.Add(e);
    }
}

void NiAVObject::UpdateProperties() {
    NiPropertyState props;
    NiDynamicEffectState effects;
    GatherParentStates(props, effects);
    UpdatePropertiesDownward(props);
}

void NiAVObject::UpdateEffects() {
    NiPropertyState props;
    NiDynamicEffectState effects;
    GatherParentStates(props, effects);
    UpdateEffectsDownward(effects);
}

void NiAVObject::UpdatePropertiesDownward(const NiPropertyState&) {}
void NiAVObject::UpdateEffectsDownward(const NiDynamicEffectState&) {}

void NiAVObject::Display(NiCullingProcess& culler) {
    // Returning here also skips whatever OnDisplay would visit below this object.
    if (GetAppCulled() || !culler.IsVisible(GetWorldBound())) return;
    OnDisplay(culler);
}

void NiAVObject::OnDisplay(NiCullingProcess&) {}

bool NiAVObject::TestRay(NiPick&) { return false; }

NiAVObject* NiAVObject::GetObjectByName(const std::string& name) {
    return GetName() == name ? this : nullptr;
}

void NiAVObject::CopyMembers(NiAVObject* dest) const {
    NiObjectNET::CopyMembers(dest);
    dest->m_flags = m_flags;
    dest->m_emptyPropertyLinks = m_emptyPropertyLinks;
    dest->m_local = m_local;
    dest->m_velocity = m_velocity;
    dest->m_world = m_world;
    dest->m_worldVelocity = m_worldVelocity;
    dest->m_worldBound = m_worldBound;
    dest->m_properties = m_properties;  // shared, as the engine clones
    // Must follow the copy of m_world, because SetCollisionVolume places the world volume with
    // dest's transform. The volume is cloned since each object owns its own. The parent link is
    // not copied.
    dest->SetCollisionVolume(m_modelCollision ? m_modelCollision->Clone() : nullptr);
}

bool NiAVObject::IsEqualTo(const NiObject* other) const {
    if (!NiObjectNET::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiAVObject*>(other);
    if (m_flags != o->m_flags || m_local != o->m_local || m_velocity != o->m_velocity ||
        m_properties.size() != o->m_properties.size())
        return false;
    // Properties are compared position by position, so their order in the list matters.
    for (size_t i = 0; i < m_properties.size(); ++i)
        if (!m_properties[i]->IsEqualTo(o->m_properties[i])) return false;
    // Both sides must agree on having a volume before either one is dereferenced below.
    if (bool(m_modelCollision) != bool(o->m_modelCollision)) return false;
    return !m_modelCollision || m_modelCollision->IsEqualTo(*o->m_modelCollision);
}

void NiAVObject::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObjectNET::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiAVObject"));
    char buf[160];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(m_local.translate.x), double(m_local.translate.y),
                  double(m_local.translate.z));
    lines.push_back(NiViewerLine("m_kLocalTranslate", std::string(buf)));
    lines.push_back(NiViewerLine("m_fLocalScale", m_local.scale));
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(m_world.translate.x), double(m_world.translate.y),
                  double(m_world.translate.z));
    lines.push_back(NiViewerLine("m_kWorldTranslate", std::string(buf)));
    std::snprintf(buf, sizeof buf, "center (%g, %g, %g) radius %g", double(m_worldBound.center.x),
                  double(m_worldBound.center.y), double(m_worldBound.center.z), double(m_worldBound.radius));
    lines.push_back(NiViewerLine("m_kWorldBound", std::string(buf)));
    // Four hex digits: an object both hidden and displayed, with no other bits set, shows 0x0011.
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(m_flags));
    lines.push_back(NiViewerLine("m_uFlags", std::string(buf)));
    lines.push_back(NiViewerLine("AppCulled", GetAppCulled()));
    lines.push_back(NiViewerLine("Properties", (long long)m_properties.size()));
}
