/*
 * Casts a camera ray into the object pick and climbs the parents of the first hit until a node's
 * extra data leads to a record; a failed step on the way gives null.
 */
#include "render/PickObject.h"

#include "engine/NiPick.h"
#include "records/VRK3ObjectExtraData.h"
#include "render/RenderView.h"
#include "render/SceneRoots.h"

VRK3Object* PickVRK3Object(EditorSceneRoots* roots, RenderView* view, int x, int y) {
    if (!roots || !roots->objectPick || !view || !view->camera) return nullptr;
    Point3 origin, direction;
    if (!view->camera->WindowPointToRay(x, y, origin, direction)) return nullptr;
    if (!roots->objectPick->Pick(origin, direction, false, 0.0f)) return nullptr;
    const NiPick::Record* hit = roots->objectPick->GetFirst();
    if (!hit || !hit->GetAVObject()) return nullptr;
    // The hit geometry itself is passed over: a record's tie sits on a node above it.
    for (NiAVObject* node = hit->GetAVObject()->GetParent(); node; node = node->GetParent()) {
        // One extra data is tested per node; when it is not a tie the climb goes on to the parent.
        NiExtraData* extra = node->GetExtraData();
        if (auto* tie = NiDynamicCast<VRK3ObjectExtraData>(extra)) return tie->GetObject();
    }
    return nullptr;
}
