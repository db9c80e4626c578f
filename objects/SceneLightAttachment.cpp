/*
 * Links an engine light to the scene nodes it reaches. A cell's references and land are walked
 * separately, but both paths end in AttachLightToNode, which tests the reach and picks the place
 * in the node's effect list. That order depends on the radius kept in each light's specular
 * colour, so nothing else may use that colour. World positions and bounds are only read here and
 * must be up to date beforehand.
 */
#include "objects/SceneLightAttachment.h"

#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiPointLight.h"
#include "objects/LightAttenuation.h"
#include "objects/SceneLightServices.h"
#include "records/CellServices.h"
#include "records/ObjectList.h"
#include "records/RootCollisionNode.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

namespace {

constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");

// Measures to the centre of the bound; callers subtract its radius to get the distance to the
// surface, which is negative inside.
float DistanceToBound(const Point3& point, const BoundingSphere& bound) {
    return (point - bound.center).Length();
}

bool HasPriority(const NiPointLight* light) {
    return (light->GetFlags() & SceneLightFlags::Priority) != 0;
}

// Where a light goes in a node's list: priority lights first, each group by
// key, a later light after those of an equal key.
bool GoesBefore(bool priority, float key, bool entryPriority, float entryKey) {
    if (priority != entryPriority) return priority;
    return entryKey > key;
}

} // namespace

void SetLightRadius(NiPointLight* light, float radius) {
    if (!light) return;
    light->SetSpecularColor({radius, radius, radius});
    light->MarkAsChanged();
}

float GetLightRadius(const NiPointLight* light) {
    return light ? light->GetSpecularColor().r : 0.0f;
}

void SetLightAttenuation(NiPointLight* light, uint32_t radius) {
    if (!light) return;
    const AttenuationTerms terms =
        ComputeAttenuation(GetLightAttenuationSettings(), radius, IsWorldIndoors());
    light->SetConstantAttenuation(terms.constant);
    light->MarkAsChanged();
    light->SetLinearAttenuation(terms.linear);
    light->MarkAsChanged();
    light->SetQuadraticAttenuation(terms.quadratic);
    light->MarkAsChanged();
}

bool ClosestGeometryDistance(NiAVObject* object, const Point3& point, float& best) {
    if (!object) return false;
    if (auto* node = NiDynamicCast<NiNode>(object)) {
        // Collision subtrees are never drawn, so they take no light.
        if (NiIsKindOf<RootCollisionNode>(node)) return false;
        const BoundingSphere& bound = node->GetWorldBound();
        // Relies on a node's bound enclosing its children. With best 100, a centre 300 away and a
        // bound radius of 150, the surface is 150 away, so nothing below can be nearer and the
        // subtree is skipped.
        if (DistanceToBound(point, bound) - bound.radius > best) return false;
        bool found = false;
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            if (ClosestGeometryDistance(node->GetAt(i), point, best)) found = true;
        return found;
    }
    if (NiIsKindOf<NiGeometry>(object)) {
        const BoundingSphere& bound = object->GetWorldBound();
        const float distance = DistanceToBound(point, bound) - bound.radius;
        if (distance >= best) return false;
        best = distance;
        return true;
    }
    return false;
}

void AttachLightToNode(NiPointLight* light, NiNode* node, uint32_t radius, uint32_t, bool centreRule,
                       bool priority) {
    if (!light || !node) return;
    const Point3& position = light->GetWorldTranslate();
    const BoundingSphere& bound = node->GetWorldBound();
    const float distance = DistanceToBound(position, bound);
    const float size = static_cast<float>(radius);
    // Priority and radius are set before the reach tests, so they stay on the light even when this
    // node is not lit.
    light->SetFlagBits(SceneLightFlags::Priority, priority);
    SetLightRadius(light, size);

    if (IsWorldIndoors() || !centreRule) {
        // Starting from the light's radius turns the search for the nearest geometry into a reach
        // test; the distance found is not used further.
        float best = size;
        if (!ClosestGeometryDistance(node, position, best)) return;
    } else if (distance - bound.radius > 0.0f) {
        return;
    }

    // The gap between the light's sphere and the node's bound, negative when they overlap: 500
    // away with radius 256 and bound 100 gives 144. At equal distance, the larger light comes
    // first.
    const float key = distance - size - bound.radius;
    const auto& lights = node->GetEffectList();
    unsigned at = static_cast<unsigned>(lights.size());
    for (unsigned i = 0; i < lights.size(); ++i) {
        auto* entry = NiDynamicCast<NiPointLight>(lights[i].Get());
        if (!entry) continue;
        // A light already in the list keeps its place and is not added twice. For this check to
        // cover the whole list, the loop goes on after a place is found.
        if (entry == light) return;
        const float entryKey =
            DistanceToBound(entry->GetWorldTranslate(), bound) - GetLightRadius(entry) - bound.radius;
        // Only the first fitting place is taken. Given a priority light of key 50 and then
        // ordinary ones of 10 and 30, an ordinary light of key 20 goes to index 2, and a priority
        // light of key 60 to index 1.
        if (at == lights.size() && GoesBefore(priority, key, HasPriority(entry), entryKey)) at = i;
    }
    node->InsertEffect(at, light);
    node->UpdateEffects();
}

void AttachLightToReference(NiPointLight* light, VRK3Object* reference, uint32_t radius, uint32_t flags,
                            bool priority) {
    if (!light || !reference) return;
    auto* node = NiDynamicCast<NiNode>(reference->GetSceneNode());
    if (!node) return;
    if (!(flags & SceneLightFlags::Dynamic)) {
        VRK3Object* base = reference->GetBaseObject();
        const uint32_t tag = base ? base->GetTag() : 0;
        if (tag == TagCREA || tag == TagNPC_) return;
    }
    // Passing false for the centre rule makes references use the geometry test outdoors as well.
    AttachLightToNode(light, node, radius, flags, false, priority);
}

void AttachLightToNodeTree(NiPointLight* light, NiNode* node, uint32_t radius, uint32_t flags,
                           bool priority) {
    if (!light || !node) return;
    if (!NiIsKindOf<NiNode>(node->GetAt(0))) {
        AttachLightToNode(light, node, radius, flags, true, priority);
        return;
    }
    for (unsigned i = 0; i < node->GetArrayCount(); ++i)
        if (auto* child = NiDynamicCast<NiNode>(node->GetAt(i)))
            AttachLightToNodeTree(light, child, radius, flags, priority);
}

void AttachLightToCell(NiPointLight* light, VRK3Form* cell, uint32_t radius, uint32_t flags, bool priority) {
    if (!light || !cell) return;
    const CellServices& cells = GetCellServices();
    if (cells.references) {
        for (int list : {1, 0}) // actors, then the other references
            if (ObjectList* references = cells.references(cell, list))
                for (VRK3Object* reference = references->First(); reference; reference = reference->GetNext())
                    AttachLightToReference(light, reference, radius, flags, false);
    }
    if (cells.isInterior && cells.isInterior(cell)) return;
    VRK3Form* land = cells.getLand ? cells.getLand(cell) : nullptr;
    NiAVObject* landNode = land && cells.landSceneNode ? cells.landSceneNode(land) : nullptr;
    if (auto* node = NiDynamicCast<NiNode>(landNode))
        AttachLightToNodeTree(light, node, radius, flags, priority);
}

void DetachAllLights(NiPointLight* light) {
    if (!light) return;
    while (!light->GetAffectedNodes().empty()) {
        // Detaching is expected to take the node off the light's own list, which is what ends the
        // loop, so the front is fetched anew each time. The counted pointer keeps the node alive
        // until its update is done.
        RefPtr<NiNode> node = light->GetAffectedNodes().front();
        node->DetachEffect(light);
        node->UpdateEffects();
    }
}
