// The render window's edits of what the scene shows: the lights' radius
// display, actors' animations put back in place, and the selection dropped
// onto the surface below it.
#include "engine/NiNode.h"
#include "objects/SceneLightAttachment.h"
#include "objects/VRK3ObjectLIGH.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "render/DropToSurface.h"
#include "render/RenderHelpers.h"
#include "render/RenderWindow.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "world/ReferenceAnimation.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <vector>

namespace {

constexpr std::uint32_t TagREFR = MakeTag("REFR");
constexpr std::uint32_t TagLIGH = MakeTag("LIGH");

// Does nothing until the scene roots exist, so callers need no test of their own.
void UpdateSceneRoot(RenderWindowState& s) {
    if (!s.roots || !s.roots->sceneRoot) return;
    s.roots->sceneRoot->UpdateProperties();
    s.roots->sceneRoot->UpdateEffects();
    s.roots->sceneRoot->Update(0.0f, true, true);
}

} // namespace

namespace renderwindow {

void ShowLightRadius(RenderWindowState& s, bool shown) {
    LightRadiusShown = shown;
    // Without a handler there are no lights to change, but the flag set above, the scene update
    // and the redraw still happen.
    if (s.handler)
        for (PtrListNode* node = s.handler->GetLights()->Head(); node; node = PtrList::Next(node)) {
            auto* light = dynamic_cast<VRK3ObjectLIGH*>(static_cast<VRK3Object*>(node->item));
            if (!light) continue;
            // The flag is set or cleared in a local copy, so the light's other data goes back as
            // it was. The copy is stored before Refresh3D, which would otherwise run on the old
            // flags.
            LightData data = light->GetLightData();
            if (shown)
                data.flags |= LightFlag::RadiusShown;
            else
                data.flags &= ~LightFlag::RadiusShown;
            light->SetLightData(data);
            light->Refresh3D();
        }
    UpdateSceneRoot(s);
    Redraw(s);
}

void ToggleAnimationsInPlace(RenderWindowState& s) {
    AnimationsInPlace = !AnimationsInPlace;
    // The two switches are opposites: animating in place means the actors do not move.
    SetActorsMove(!AnimationsInPlace);
    if (VRK* world = VRK::Current()) {
        // Inside an interior only that cell is reset; outside, each slot in the Loaded state is.
        if (VRK3Cell* interior = world->GetCurrentInterior()) {
            ResetCellAnimations(interior);
        } else {
            for (int i = 0; i < VRK::SlotCount; ++i) {
                const VRK::CellSlot& slot = world->GetSlot(i);
                if (slot.state == VRK::CellSlot::Loaded) ResetCellAnimations(slot.cell);
            }
        }
    }
    Redraw(s);
}

void DropSelectionToSurface(RenderWindowState& s) {
    // Only the first object's tag is tested; when it is no reference, nothing is recorded or
    // moved.
    if (!objectCollection || objectCollection->IsEmpty() ||
        objectCollection->GetObjects().front()->GetTag() != TagREFR)
        return;
    // The state before and after make one undoable move.
    if (TheUndoList) TheUndoList->RecordObjects(UndoList::State, objectCollection);
    VRK* world = VRK::Current();
    for (VRK3Reference* reference : ReferencesOf(objectCollection)) {
        // The drop comes first in the test, so references are dropped even without a world; only
        // the light work below is then skipped.
        if (DropToSurface(s.pick.get(), reference) && world) {
            VRK3Object* base = reference->GetBaseObject();
            VRK3ReferenceLight* light = reference->GetLight();
            // A dropped LIGH reference with a live light is detached and, in an interior, attached
            // again to that cell from its new place. References without such a light or base go
            // through UpdateLightReference instead.
            if (light && light->light && base && base->GetTag() == TagLIGH) {
                if (VRK3Cell* interior = world->GetCurrentInterior()) {
                    DetachAllLights(light->light);
                    static_cast<VRK3ObjectLIGH*>(base)->AttachToCell(light->light, interior, false);
                }
            } else {
                world->UpdateLightReference(reference);
            }
        }
        Redraw(s);
    }
    if (TheUndoList) TheUndoList->RecordObjects(UndoList::State, objectCollection);
}

} // namespace renderwindow
