// The reference panel's teleport link: "Teleport" gives a door a destination
// with its marker, "Load Cell" puts the marker into a cell, and "Select
// Marker" / "Select Door" turns the view between the two ends of the link.
#include "dialogs/ReferencePanel.h"
#include "dialogs/ReferencePanelState.h"
#include "engine/NiAVObject.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/PtrList.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"
#include "world/WorldServices.h"

#include <cstdio>
#include <string>

using namespace win;
using namespace ReferenceControl;

namespace {

// The side of an exterior cell in world units; a grid coordinate times this is the cell's lower
// edge, for negative coordinates too.
constexpr float CellSize = 8192.0f;
constexpr WPARAM RefreshTitleAndCell = 5;

// The text of a "Load Cell" entry: the ID with "- Interior", or with the grid position, as in "ID
// (3, -2)". An ID too long for the buffer is cut, which does no harm to the selection, as the cell
// is found by the entry's data.
std::string CellText(VRK3Cell* cell) {
    char text[128];
    if (cell->IsInterior())
        std::snprintf(text, sizeof text, "%s - Interior", cell->GetID());
    else
        std::snprintf(text, sizeof text, "%s (%d, %d)", cell->GetID(), cell->GetGridX(), cell->GetGridY());
    return text;
}

void AddCell(HWND panel, VRK3Cell* cell) {
    DialogAddEntry(panel, LoadCell, CellText(cell).c_str(), reinterpret_cast<std::intptr_t>(cell));
}

VRK3Cell* SelectedCell(HWND panel) {
    if (DialogGetSelectedEntry(panel, LoadCell) < 0) return nullptr;
    return reinterpret_cast<VRK3Cell*>(DialogGetSelectedData(panel, LoadCell, 0));
}

// Where a marker lands in a cell: on its first reference, else at the origin
// of an interior or the middle of an exterior on its land.
Point3 MarkerPlaceIn(VRK3Cell* cell, VRK3Reference* marker) {
    VRK3Reference* first = cell->GetFirstReference();
    // The marker may itself be the cell's first reference; its own position says nothing about a
    // good place, so it is passed over.
    if (first && first != marker) return first->GetPlacement()->position;
    if (cell->IsInterior()) return {};
    // The middle is the lower edge plus half a cell: grid (2, -1) gives x = 16384 + 4096 = 20480
    // and y = -8192 + 4096 = -4096.
    Point3 at(static_cast<float>(cell->GetGridX()) * CellSize + CellSize / 2,
              static_cast<float>(cell->GetGridY()) * CellSize + CellSize / 2, 0.0f);
    float height = 0.0f;
    const auto landHeight = GetWorldServices().landHeightAt;
    // Without the service, or where it finds no land, the height stays 0.
    if (landHeight && landHeight(at, &height)) at.z = height;
    return at;
}

// Shows a cell with the view at the position and tells the render window
// (and through it the Cell View) to follow.
void ShowInView(VRK3Cell* cell, VRK3Reference* reference, Point3 position) {
    if (const auto show = GetReferencePanelServices().showCell; show && cell) show(cell, position);
    if (!RenderWindowOpen) return;
    // The message carries the address of the local position. SendMessageA returns after the window
    // has handled it, so the address holds; a posted message would outlive it.
    SendMessageA(RenderWindow, EditorMessage::MoveCamera, reinterpret_cast<WPARAM>(reference),
                 reinterpret_cast<LPARAM>(&position));
    SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

void ShowMarkerNode(ReferencePanelState* state, VRK3Reference* marker) {
    NiAVObject* node = marker ? marker->GetSceneNodeIfAny() : nullptr;
    if (!node) return;
    // The culled state is saved on the first showing alone. A second save would record the visible
    // state set below, and RestoreMarker would then leave the marker showing.
    if (!state->markerCullSaved) {
        state->markerWasCulled = node->GetAppCulled();
        state->markerCullSaved = true;
    }
    node->SetAppCulled(false);
}

// Turns the view to the other end of the link. `viewShowsDoor` tells which end is in view now, and
// the button names the end the next click goes to, so flag and text have to change together.
void OnSelectMarker(HWND panel, ReferencePanelState* state) {
    VRK3Reference* reference = state->reference;
    VRK3Reference* target = nullptr;
    VRK3Cell* cell = nullptr;
    const bool toMarker = state->viewShowsDoor;
    if (state->linkedDoor) {
        // A marker's panel: to the door it belongs to, or back to the marker.
        target = toMarker ? reference : state->linkedDoor;
        cell = toMarker ? state->currentCell : state->linkedDoor->GetCell();
        SetDlgItemTextA(panel, SelectMarker, toMarker ? "Select Door" : "Select Marker");
    } else {
        VRK3DoorDestination* destination = reference->GetDoorDestination();
        if (toMarker) {
            // With nothing to go to, the flag and the button text stay as they were.
            if (!destination || !destination->marker) return;
            target = destination->marker;
            cell = destination->cell;
            if (cell) DialogSelectEntryByData(panel, LoadCell, reinterpret_cast<std::intptr_t>(cell));
            ShowMarkerNode(state, target);
            SetDlgItemTextA(panel, SelectMarker, "Select Door");
        } else {
            target = reference;
            // The way back leads to the cell that was current when the panel was filled.
            cell = state->currentCell;
            SetDlgItemTextA(panel, SelectMarker, "Select Marker");
        }
    }
    if (target) ShowInView(cell, target, target->GetPlacement()->position);
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::RenderControl, RefreshTitleAndCell, 0);
    state->viewShowsDoor = !state->viewShowsDoor;
}

// Makes the selected cell the destination and moves the marker into it. OnTeleport also runs this,
// through a replayed selection, to place a new marker.
void OnLoadCell(HWND panel, ReferencePanelState* state) {
    VRK3DoorDestination* destination = state->reference->GetDoorDestination();
    VRK3Cell* cell = SelectedCell(panel);
    if (!destination || !cell) return;
    state->reference->SetModified(true);
    destination->cell = cell;
    VRK3Reference* marker = destination->marker;
    // The destination keeps the new cell even when it has no marker to move.
    if (!marker) return;
    const Point3 at = MarkerPlaceIn(cell, marker);
    marker->GetPlacement()->position = at;
    marker->ApplyPosition();
    // The scene node holds a translation of its own, so a loaded marker has to be moved there as
    // well; Update then carries the change to the node's world transform.
    if (NiAVObject* node = marker->GetSceneNodeIfAny()) {
        node->SetTranslate(at);
        node->Update(0.0f, true, true);
    }
    MoveReferenceToCell(cell, marker);
    // The view follows the marker if it is on that end of the link; while it shows the door, it
    // stays there.
    if (!state->viewShowsDoor) ShowInView(cell, marker, at);
}

void OnTeleport(HWND panel, ReferencePanelState* state) {
    VRK3Reference* door = state->reference;
    door->SetModified(true);
    if (DialogIsChecked(panel, Teleport)) {
        // The marker starts from the door's own placement. If the render window is open and the
        // view centre is known, it takes that point instead, with no rotation.
        Point3 position = door->GetPlacement()->position, rotation = door->GetPlacement()->rotation;
        if (const auto centre = GetReferencePanelServices().viewCentre; centre && RenderWindowOpen) {
            Point3 origin;
            if (centre(&origin)) {
                position = origin;
                rotation = Point3();
            }
        }
        // A null interior tells CreateDoorMarker that the panel was filled with an exterior cell,
        // or none, as the current one.
        VRK3Cell* interior =
            state->currentCell && state->currentCell->IsInterior() ? state->currentCell : nullptr;
        door->CreateDoorMarker(interior, &position, &rotation);
        if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
        DialogEnableControl(panel, LoadCell, true);
        DialogEnableControl(panel, SelectMarker, true);
        // Runs OnLoadCell as if the selected cell had just been picked. It must follow
        // CreateDoorMarker, since OnLoadCell returns at once while the door has no destination.
        SendPanelCommand(panel, LoadCell, CBN_SELCHANGE);
        return;
    }
    // Turns the view back to the door while the marker still exists. This also resets the flag and
    // the button text, which would otherwise go on naming an end that is gone.
    if (!state->viewShowsDoor) OnSelectMarker(panel, state);
    DialogSelectEntry(panel, LoadCell, 0);
    door->RemoveDoorDestination();
    DialogEnableControl(panel, LoadCell, false);
    DialogEnableControl(panel, SelectMarker, false);
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

} // namespace

namespace ReferencePanelDoor {

// Used where a reference can have no link: unlike an unticked door, it switches off "Teleport"
// itself too.
void DisableTeleport(HWND panel) {
    DialogSetChecked(panel, Teleport, false);
    for (int id : {Teleport, LoadCell, SelectMarker})
        DialogEnableControl(panel, id, false);
}

void Fill(HWND panel, ReferencePanelState* state) {
    VRK3DoorDestination* destination = state->reference->GetDoorDestination();
    DialogSetChecked(panel, Teleport, destination != nullptr);
    DialogEnableControl(panel, Teleport, true);
    DialogEnableControl(panel, LoadCell, destination != nullptr);
    DialogEnableControl(panel, SelectMarker, destination != nullptr);
    SetDlgItemTextA(panel, SelectMarker, "Select Marker");
    state->viewShowsDoor = true;
    HWND list = GetDlgItem(panel, LoadCell);
    RECT box{};
    // Widens the dropped list to one and a half times the closed control, so long cell texts fit:
    // 200 pixels become 300.
    if (list && GetWindowRect(list, &box))
        SendMessageA(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>((box.right - box.left) * 3 / 2), 0);
    DialogResetContent(panel, LoadCell);
    DataHandler* handler = DataHandler::Current();
    if (PtrList* cells = handler ? handler->GetCells() : nullptr)
        for (PtrListNode* node = cells->Head(); node; node = cells->Next(node))
            AddCell(panel, static_cast<VRK3Cell*>(node->item));
    // A door without a destination cell shows the first entry. This is a selection in the list;
    // the door's data is not written here.
    if (!destination || !destination->cell ||
        !DialogSelectEntryByData(panel, LoadCell, reinterpret_cast<std::intptr_t>(destination->cell)))
        DialogSelectEntry(panel, LoadCell, 0);
}

// The linked door must be set, as it is used without a test. The owner list here just names the
// door's base object, or the door itself if it has no base; its entry carries 0, not a record.
void FillForMarker(HWND panel, ReferencePanelState* state) {
    VRK3Reference* door = state->linkedDoor;
    VRK3Object* doorObject = door->GetBase() ? static_cast<VRK3Object*>(door->GetBase()) : door;
    DialogResetContent(panel, Owner);
    DialogAddEntry(panel, Owner, doorObject->GetID(), 0);
    DialogSelectEntry(panel, Owner, 0);
    DialogResetContent(panel, LoadCell);
    if (VRK3Cell* cell = door->GetCell()) {
        AddCell(panel, cell);
        DialogSelectEntry(panel, LoadCell, 0);
    }
    SetDlgItemTextA(panel, SelectMarker, "Select Door");
    // The panel opens with the marker in view, so the first click on "Select Door" goes to the
    // door.
    state->viewShowsDoor = false;
}

bool OnCommand(HWND panel, ReferencePanelState* state, int id, int code) {
    switch (id) {
    case Teleport:
        if (code == BN_CLICKED) OnTeleport(panel, state);
        return true;
    case LoadCell:
        if (code == CBN_SELCHANGE) OnLoadCell(panel, state);
        return true;
    case SelectMarker:
        if (code == BN_CLICKED) OnSelectMarker(panel, state);
        return true;
    default:
        return false;
    }
}

void RestoreMarker(ReferencePanelState* state) {
    // Nothing was saved if the panel never showed the marker's node, so its state is left alone.
    if (!state->markerCullSaved) return;
    VRK3DoorDestination* destination = state->reference->GetDoorDestination();
    // The marker is looked up again through the door, since unticking "Teleport" may have removed
    // it while the panel was open.
    if (NiAVObject* node =
            destination && destination->marker ? destination->marker->GetSceneNodeIfAny() : nullptr)
        node->SetAppCulled(state->markerWasCulled);
    state->markerCullSaved = false;
}

} // namespace ReferencePanelDoor
