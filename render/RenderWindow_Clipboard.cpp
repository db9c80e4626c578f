// The render window's edits that make or remove references: copy, cut,
// paste at the camera, paste in place, delete and dropping objects from the
// Object Window. The clipboard holds the references themselves; copies are
// made only when pasting. Door and travel markers belong to their door or
// travel service and are never copied or deleted here; every creation and
// deletion goes into the undo list.
#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "objects/VRK3ObjectLIGH.h"
#include "platform/MessageBox.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "render/ContentUseCounts.h"
#include "render/CopyReference.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindowHost.h"
#include "render/SceneRoots.h"
#include "render/UndoActions.h"
#include "render/UndoList.h"
#include "world/BuiltInObjects.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace win;

namespace {

using renderwindow::ReferencesOf;

constexpr std::uint32_t TagREFR = MakeTag("REFR");
constexpr std::uint32_t TagLIGH = MakeTag("LIGH");

VRK3Reference* AsReference(VRK3Object* object) {
    return object && object->GetTag() == TagREFR ? static_cast<VRK3Reference*>(object) : nullptr;
}

bool FirstIsReference(ObjectCollection* collection) {
    return collection && !collection->IsEmpty() && AsReference(collection->GetObjects().front());
}

bool NormalMode(const RenderWindowState& s) {
    return !s.landscapeMode && !s.pathGridMode && !s.aiMarkerMode;
}

// A door or travel marker: shown its box and left alone; true when it was one.
bool ProtectedMarker(HWND window, VRK3Reference* reference) {
    VRK3Object* base = reference->GetBaseObject();
    if (base && base == GetDoorMarker()) {
        MessageBoxA(window,
                    "You are not allowed to delete DoorMarkers.\r\nIf you want to get rid of this uncheck\r\n"
                    "the teleport button on the door.",
                    "Door Marker Warning", MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    if (base && base == GetTravelMarker()) {
        MessageBoxA(
            window,
            "You are not allowed to delete TravelMarkers.\r\nIf you want to get rid of this remove\r\n"
            "the travel service on the owner.",
            "Travel Marker Warning", MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    return false;
}

// A deleted reference stays in its cell, marked; undo brings it back. A
// teleport door takes its destination marker with it.
void DeleteReference(RenderWindowState& s, VRK3Reference* reference) {
    RemoveObject(reference, true);
    if (VRK3Object* base = reference->GetBaseObject()) base->SetFlag80(true);
    s.cellsChanged = true;
}

void TellBrowsers(const Point3& centre) {
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
    if (CellViewOpen && GetRenderWindowHost().updateCellViewForPosition) {
        const float at[3] = {centre.x, centre.y, centre.z};
        GetRenderWindowHost().updateCellViewForPosition(at, true);
    }
}

void UpdateScene(RenderWindowState& s) {
    if (s.roots && s.roots->sceneRoot) {
        s.roots->sceneRoot->UpdateEffects();
        s.roots->sceneRoot->UpdateProperties();
    }
}

void Record(std::int32_t action) {
    if (TheUndoList && objectCollection && !objectCollection->IsEmpty())
        TheUndoList->RecordObjects(action, objectCollection);
}

// Copies of the clipboard's references (markers of doors and travel left out)
// into the selection.
void CopyClipboard(RenderWindowState& s) {
    objectCollection->Clear(true);
    const float none[3] = {0, 0, 0};
    for (VRK3Reference* reference : ReferencesOf(clipboardCollection)) {
        if (IsDoorOrTravelMarker(reference->GetBaseObject())) continue;
        if (VRK3Reference* copy = CopyReference(s.handler, reference, none))
            objectCollection->Add(copy, true);
    }
}

} // namespace

namespace renderwindow {

// A new or restored light lights what is around it.
void RefreshLight(VRK3Reference* reference) {
    VRK* world = VRK::Current();
    VRK3ReferenceLight* light = reference->GetLight();
    VRK3Object* base = reference->GetBaseObject();
    if (!world || !light || !light->light || !base || base->GetTag() != TagLIGH) return;
    if (VRK3Cell* interior = world->GetCurrentInterior())
        static_cast<VRK3ObjectLIGH*>(base)->AttachToCell(light->light, interior, false);
    else
        world->RelightGrid();
}

void CopySelection(RenderWindowState& s) {
    if (!NormalMode(s) || !clipboardCollection || !objectCollection) return;
    clipboardCollection->Clear(true);
    if (!FirstIsReference(objectCollection)) return;
    for (VRK3Object* object : *objectCollection)
        clipboardCollection->Add(object, false);
}

void CutSelection(HWND window, RenderWindowState& s) {
    if (!NormalMode(s) || s.selectionDrag || s.rotationDrag || s.shiftOrbit) return;
    if (!clipboardCollection || !objectCollection) return;
    const Point3 centre = objectCollection->GetCentre();
    clipboardCollection->Clear(true);
    if (!FirstIsReference(objectCollection)) return;
    // Only what is deleted goes into the undo group: undoing a door or travel
    // marker that stayed would place it a second time.
    ObjectCollection cut;
    for (VRK3Reference* reference : ReferencesOf(objectCollection))
        if (!ProtectedMarker(window, reference)) cut.Add(reference, false);
    if (TheUndoList && !cut.IsEmpty()) TheUndoList->RecordObjects(UndoList::Deleted, &cut);
    for (VRK3Object* object : cut) {
        auto* reference = static_cast<VRK3Reference*>(object);
        clipboardCollection->Add(reference, false);
        DeleteReference(s, reference);
    }
    TellBrowsers(centre);
    objectCollection->Clear(true);
    Redraw(s);
}

void DeleteSelection(HWND window, RenderWindowState& s) {
    if (!objectCollection || !FirstIsReference(objectCollection)) return;
    const Point3 centre = objectCollection->GetCentre();
    for (VRK3Reference* reference : ReferencesOf(objectCollection)) {
        bool keep = ProtectedMarker(window, reference);
        if (!keep && reference->IsBlocked()) {
            MessageBoxA(window,
                        "You are not allowed to delete Blocked references.\r\nIf you want to get rid of this "
                        "remove\r\nthe blocked flag on the reference.",
                        "Blocked Reference Warning", MB_OK | MB_ICONEXCLAMATION);
            keep = true;
        }
        if (keep) objectCollection->Remove(reference, true);
    }
    if (objectCollection->IsEmpty()) return;
    Record(UndoList::Deleted);
    for (VRK3Reference* reference : ReferencesOf(objectCollection))
        DeleteReference(s, reference);
    TellBrowsers(centre);
    objectCollection->Clear(true);
    Redraw(s);
}

void PasteAtCamera(RenderWindowState& s) {
    if (!NormalMode(s) || !clipboardCollection || clipboardCollection->IsEmpty() || !objectCollection) return;
    if (!s.view || !s.view->cameraNode) return;
    CopyClipboard(s);
    // The group keeps its shape and lands centred in front of the camera.
    const Point3 centre = objectCollection->GetCentre();
    const float distance = std::min(objectCollection->GetRadius() + 60.0f, 4096.0f);
    const Point3 target =
        s.view->cameraNode->GetWorldTranslate() + s.view->cameraNode->GetWorldRotate().GetCol(1) * distance;
    VRK* world = VRK::Current();
    for (VRK3Reference* copy : ReferencesOf(objectCollection)) {
        VRK3Reference::Placement* placement = copy->GetPlacement();
        const Point3 at = target + (placement->position - centre);
        placement->position = placement->appliedPosition = at;
        if (NiAVObject* node = copy->GetSceneNodeIfAny()) {
            node->SetTranslate(at);
            node->Update(0.0f, true, true);
        }
        bool created = false;
        auto* cell =
            s.handler ? static_cast<VRK3Cell*>(s.handler->GetOrCreateExteriorCell(at.x, at.y, at.z, &created))
                      : nullptr;
        if (created && world && cell) world->LoadCellIntoGrid(cell);
        if (cell) MoveReferenceToCell(cell, copy);
        copy->SetDeleted(false);
        RefreshLight(copy);
        AddReferenceContentUses(copy);
    }
    s.cellsChanged = true;
    UpdateScene(s);
    Redraw(s);
    Record(UndoList::Created);
    TellBrowsers(centre);
}

void PasteInPlace(RenderWindowState& s, bool selectOriginals) {
    if (!NormalMode(s) || !clipboardCollection || clipboardCollection->IsEmpty() || !objectCollection) return;
    CopyClipboard(s);
    for (VRK3Reference* copy : ReferencesOf(objectCollection)) {
        copy->SetDeleted(false);
        RefreshLight(copy);
        AddReferenceContentUses(copy);
    }
    Record(UndoList::Created);
    if (selectOriginals) {
        objectCollection->Clear(true);
        for (VRK3Object* original : *clipboardCollection)
            objectCollection->Add(original, true);
    }
    TellBrowsers(objectCollection->GetCentre());
    s.cellsChanged = true;
    UpdateScene(s);
    Redraw(s);
}

} // namespace renderwindow
