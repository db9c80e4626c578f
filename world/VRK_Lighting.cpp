// Light references lighting the loaded cells, and a cell's light and fog.
#include "world/VRK.h"

#include "engine/Matrix3.h"
#include "records/ObjectList.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldViewHooks.h"

#include <algorithm>

namespace {

// Walks both reference lists, skipping deleted references and those without a light object.
// GetNext is called after visit returns, so visit must not unlink or destroy the object it is
// given.
template <class Visit> void ForEachLight(VRK3Cell* cell, Visit visit) {
    for (int list : {0, 1})
        for (VRK3Object* object = cell->GetReferenceList(list).First(); object; object = object->GetNext()) {
            auto* reference = dynamic_cast<VRK3Reference*>(object);
            VRK3ReferenceLight* light =
                reference && !reference->IsDeleted() ? reference->GetLight() : nullptr;
            if (light && light->light) visit(reference, light->light.Get());
        }
}

NiColor ColorOf(const Point3& p) {
    return NiColor{p.x, p.y, p.z};
}

} // namespace

// Hangs the lights of cell on the node of target, or on the cell's own node when target is null.
// The search through the effect list keeps a light from being attached twice, so repeated calls
// are harmless.
void VRK::ApplyCellLights(VRK3Cell* cell, VRK3Cell* target) {
    if (!cell) return;
    NiNode* node = (target ? target : cell)->Get3DNode();
    ForEachLight(cell, [node](VRK3Reference*, NiPointLight* light) {
        const auto& effects = node->GetEffectList();
        if (std::none_of(effects.begin(), effects.end(), [light](const auto& e) { return e.Get() == light; }))
            node->AttachEffect(light);
    });
}

// The lights stop lighting every node the world shows.
void VRK::ClearCellLights(VRK3Cell* cell) {
    if (!cell) return;
    std::vector<NiNode*> nodes;
    for (const CellSlot& slot : slots_)
        if (slot.cell && slot.cell->Get3DNodeIfAny()) nodes.push_back(slot.cell->Get3DNodeIfAny());
    if (interior_ && interior_->Get3DNodeIfAny()) nodes.push_back(interior_->Get3DNodeIfAny());
    // The cell may be neither in a slot nor the current interior, so its own node is added as
    // well.
    if (cell->Get3DNodeIfAny()) nodes.push_back(cell->Get3DNodeIfAny());
    ForEachLight(cell, [&nodes](VRK3Reference* reference, NiPointLight* light) {
        reference->DetachLights();
        for (NiNode* node : nodes)
            node->DetachEffect(light);
    });
}

// Each cell lights itself and its direct neighbours, with the index limits cut off at the grid's
// border: slot (0, 0) reaches four slots, an inner slot nine. Clearing removes only the lights of
// the cell at hand, so those already spread from earlier cells stay in place.
void VRK::RelightGrid() {
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j) {
            VRK3Cell* cell = slots_[static_cast<std::size_t>(GridSize * i + j)].cell;
            if (!cell) continue;
            ClearCellLights(cell);
            for (int ni = std::max(i - 1, 0); ni <= std::min(i + 1, GridSize - 1); ++ni)
                for (int nj = std::max(j - 1, 0); nj <= std::min(j + 1, GridSize - 1); ++nj)
                    if (VRK3Cell* target = slots_[static_cast<std::size_t>(GridSize * ni + nj)].cell)
                        ApplyCellLights(cell, target);
        }
}

// Rebuilds the effects of one reference's node from nothing, so a moved or changed object carries
// no stale lights. A reference without a NiNode in the scene is left alone.
void VRK::UpdateLightReference(VRK3Object* object) {
    auto* reference = dynamic_cast<VRK3Reference*>(object);
    auto* node = reference ? dynamic_cast<NiNode*>(reference->GetSceneNodeIfAny()) : nullptr;
    if (!node) return;
    node->DetachAllEffects();
    const auto light = [node](VRK3Reference*, NiPointLight* l) { node->AttachEffect(l); };
    if (interior_) {
        ForEachLight(interior_, light);
    } else {
        // Outdoors only the slots with both indices from 1 to 3 contribute, at most nine cells.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (VRK3Cell* cell = slots_[static_cast<std::size_t>(GridSize * i + j)].cell)
                    ForEachLight(cell, light);
    }
    node->UpdateEffects();
}

// A plain interior takes its colours from the cell; a null cell or one of another kind gets fixed
// exterior values. In bright view light_ is not touched, so it keeps its last colours, while fog
// is still handled.
void VRK::UpdateLighting(VRK3Cell* cell) {
    const bool bright = ViewBrightLight();
    const bool fog = ViewFog();
    if (fog_) fog_->SetFog(fog);
    if (cell && cell->IsPlainInterior()) {
        // With fog on, the background has the fog's colour, so fully fogged geometry blends into
        // it.
        SetViewBackground(fog ? ColorOf(cell->GetFogLight()) : NiColor{0.5f, 0.5f, 0.5f});
        if (!bright && light_) {
            Matrix3 rotation;
            rotation.m[1][0] = -0.7853982f;
            rotation.m[2][0] = -0.7853982f;
            light_->SetRotate(rotation);
            light_->Update(0.0f);
            light_->SetDiffuseColor(ColorOf(cell->GetSunlight()));
            light_->SetAmbientColor(ColorOf(cell->GetAmbientLight()));
        }
        if (fog && fog_) {
            fog_->SetFogColor(ColorOf(cell->GetFogLight()));
            // A negative density counts as no depth.
            fog_->SetDepth(std::max(cell->GetFogLightDensity(), 0.0f));
        }
        return;
    }
    if (!bright && light_) {
        light_->SetDiffuseColor(NiColor{0.95f, 0.85f, 0.85f});
        light_->SetAmbientColor(NiColor{0.35f, 0.35f, 0.43f});
        light_->UpdateEffects();
        light_->Update(0.0f);
    }
    if (fog && fog_) {
        fog_->SetFogColor(NiColor{0.5f, 0.5f, 0.5f});
        fog_->SetDepth(1.0f);
        ResetViewBackground();
    }
}
