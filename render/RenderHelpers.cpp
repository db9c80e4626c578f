/*
 * Flips display switches, formats cell names, picks land points and puts animated references back
 * at rest. The switches act on shared view state, and the animation library is reached through one
 * replaceable hook.
 */
#include "render/RenderHelpers.h"

#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "engine/NiTriShape.h"
#include "engine/NiWireframeProperty.h"
#include "records/EditorSettingValues.h"
#include "render/SceneRoots.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cstdio>

bool ToggleWireframe(EditorSceneRoots* roots) {
    if (!roots || !roots->wireframeProperty) return false;
    NiWireframeProperty* wireframe = roots->wireframeProperty;
    // Bit 0 is the on/off switch; the exclusive or leaves the other flag bits as they are.
    wireframe->SetFlags(static_cast<std::uint16_t>(wireframe->GetFlags() ^ 1u));
    if (roots->sceneRoot) roots->sceneRoot->UpdateProperties();
    return (wireframe->GetFlags() & 1u) != 0;
}

bool ToggleMarkers() {
    ViewFlags ^= ViewFlag::ShowMarkers;
    const bool shown = (ViewFlags & ViewFlag::ShowMarkers) != 0;
    // The view flag flips even without a world. The call takes "hide", hence the negation.
    if (VRK* world = VRK::Current()) world->HideEditorMarkers(!shown);
    return shown;
}

const char* FormatCellName(VRK3Cell* cell) {
    // A name longer than 255 characters is cut; snprintf still ends the text.
    static char text[256];
    if (!cell)
        text[0] = '\0';
    else if (cell->IsInterior())
        std::snprintf(text, sizeof text, "%s", cell->GetID());
    else
        std::snprintf(text, sizeof text, "%s %d,%d", cell->GetID(), cell->GetGridX(), cell->GetGridY());
    return text;
}

NiTriShape* PickLandPoint(NiPick* query, NiCamera* camera, int x, int y, Point3* out, bool wantShape) {
    if (!query || !camera) return nullptr;
    Point3 origin, direction;
    if (!camera->WindowPointToRay(x, y, origin, direction)) return nullptr;
    // Dropped first, so that GetFirst cannot return a hit of an earlier ray.
    query->ClearResults();
    if (!query->Pick(origin, direction)) return nullptr;
    const NiPick::Record* hit = query->GetFirst();
    NiTriShape* shape = hit ? NiDynamicCast<NiTriShape>(hit->GetAVObject()) : nullptr;
    if (!shape) return nullptr;
    if (out) *out = hit->GetIntersection();
    // Null does not always mean a miss: with wantShape false a hit also returns null and shows
    // only in out.
    return wantShape ? shape : nullptr;
}

bool AnimationsInPlace = true;

namespace {
AnimationRestHook animationRest = nullptr;
} // namespace

AnimationRestHook SetAnimationRestHook(AnimationRestHook hook) {
    const AnimationRestHook previous = animationRest;
    animationRest = hook;
    return previous;
}

void ResetCellAnimations(VRK3Cell* cell) {
    if (!cell) return;
    for (ObjectList* list : {&cell->GetOtherReferences(), &cell->GetMobileReferences()})
        for (VRK3Object* object = list->First(); object; object = ObjectList::Next(object)) {
            auto* reference = dynamic_cast<VRK3Reference*>(object);
            if (!reference || !reference->GetAnimation()) continue;
            // The position is put back even when no hook is installed; a null node skips just this
            // step.
            if (NiAVObject* node = reference->GetSceneNodeIfAny()) node->SetTranslate(reference->GetStoredPosition());
            if (animationRest) animationRest(reference);
        }
}
