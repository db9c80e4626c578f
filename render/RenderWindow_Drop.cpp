// Objects dragged from the Object Window and dropped on the render window:
// each becomes a new reference on the camera ray through the drop point,
// pushed away from the camera by its size and, in the exterior, kept above
// the land. The Player, the door and travel markers are never placed here
// (their owners place them), and an interior gets at most one north marker.
// The new references end selected, as one undo group.
#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "platform/MessageBox.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "render/ContentUseCounts.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindowHost.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "world/BuiltInObjects.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

using namespace win;

namespace {

constexpr std::uint32_t TagREFR = MakeTag("REFR");

bool IsNorthMarker(VRK3Object* object) {
    return IsMarkerObject(object) && object->GetID() && std::strcmp(object->GetID(), "NorthMarker") == 0;
}

// IDs are the same whatever their letter case, so "player" is the Player too.
bool IsPlayer(VRK3Object* object) {
    return object->GetID() && strcasecmp(object->GetID(), "Player") == 0;
}

// The cell shown at a point: the current interior, or the exterior cell there
// (not made when missing).
VRK3Cell* CellAt(const Point3& p) {
    VRK* world = VRK::Current();
    if (!world) return nullptr;
    if (VRK3Cell* interior = world->GetCurrentInterior()) return interior;
    return renderwindow::ExteriorCellAt(p);
}

// Why an object of the selection is not placed; null when it may be.
bool Refused(RenderWindowState& s, VRK3Object* object) {
    if (object->IsDeleted()) {
        char text[320];
        std::snprintf(text, sizeof text, "Object %s has been deleted.",
                      object->GetID() ? object->GetID() : "");
        MessageBoxA(nullptr, text, "Object Deleted", MB_OK);
        return true;
    }
    if (IsDoorOrTravelMarker(object) || IsPlayer(object)) return true;
    if (IsNorthMarker(object)) {
        VRK3Cell* cell = s.currentCell;
        return !cell || !cell->IsInterior() || cell->FindReferenceToObject(object, true);
    }
    return false;
}

} // namespace

namespace renderwindow {

bool DropObjects(HWND window, RenderWindowState& s, const POINT* screenPoint) {
    if (s.landscapeMode || s.pathGridMode || s.aiMarkerMode || s.busy || !screenPoint) return false;
    if (!objectCollection || !s.handler || !s.view || !s.view->camera) return false;
    POINT at = *screenPoint;
    ScreenToClient(window, &at);
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    if (objectCollection->IsEmpty() || objectCollection->GetObjects().front()->GetTag() == TagREFR)
        return false;

    VRK* world = VRK::Current();
    std::vector<VRK3Object*> created;
    Point3 origin, direction;
    const std::vector<VRK3Object*> dropped(objectCollection->begin(), objectCollection->end());
    for (VRK3Object* object : dropped) {
        if (!object || Refused(s, object)) continue;
        if (!s.view->camera->WindowPointToRay(at.x, at.y, origin, direction)) continue;
        Point3 position = origin, vector = direction;
        bool cellCreated = false;
        auto* reference = static_cast<VRK3Reference*>(
            s.handler->CreateReference(object, &position, &vector, &cellCreated, nullptr, nullptr));
        if (!reference) continue; // reported by the store
        reference->MarkModified();
        RefreshLight(reference);
        created.push_back(reference);
        AddReferenceContentUses(reference);
        if (cellCreated) {
            NiAVObject* node = reference->GetSceneNodeIfAny();
            s.lastCell = CellAt(node ? node->GetTranslate() : reference->GetStoredPosition());
            if (world && s.lastCell) world->LoadCellIntoGrid(s.lastCell);
        }
    }
    objectCollection->Clear(true);
    if (created.empty()) return false;
    for (VRK3Object* reference : created)
        objectCollection->Add(reference, true);
    if (TheUndoList) TheUndoList->RecordObjects(UndoList::Created, objectCollection);
    if (CellViewOpen) {
        if (GetRenderWindowHost().updateCellViewForPosition) {
            const float where[3] = {origin.x, origin.y, origin.z};
            GetRenderWindowHost().updateCellViewForPosition(where, true);
        }
        SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
    }
    s.cellsChanged = true;
    s.lastCell = CellAt(origin);
    if (s.roots && s.roots->sceneRoot) {
        s.roots->sceneRoot->UpdateEffects();
        s.roots->sceneRoot->UpdateProperties();
    }
    Redraw(s);
    return true;
}

} // namespace renderwindow
