// The render window's mouse: clicks, Ctrl-clicks and the rubber band select
// references; a left drag on the selection moves it, a right drag turns it
// (S held: the left drag scales it); the middle button or Space pans, V
// zooms, Shift orbits and the wheel moves forward. Every drag is recorded in
// the undo list as its state before and after. Mouse moves that arrive while
// a frame is due are dropped without forgetting where the mouse was last
// handled, so the next move carries the whole way travelled.
#include "engine/NiNode.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "render/CameraMoves.h"
#include "render/LandscapeEditing.h"
#include "render/PathGridEditing.h"
#include "render/PickObject.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindow_AIMarker.h"
#include "render/RenderWindowHost.h"
#include "render/SelectionMoves.h"
#include "render/UndoList.h"
#include "render/VRK3Band.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <vector>

using namespace win;

namespace {

constexpr std::uint32_t TagREFR = MakeTag("REFR");

// A null pointer counts as no reference, so pick results and list entries can be passed in
// unchecked.
bool IsReference(VRK3Object* object) {
    return object && object->GetTag() == TagREFR;
}

// The first entry stands for the whole selection: later entries are not looked at. A missing or
// empty collection answers false.
bool FirstIsReference() {
    return objectCollection && !objectCollection->IsEmpty() &&
           IsReference(objectCollection->GetObjects().front());
}

// The list is returned by value, so the loops over it do not walk the live selection while
// references are refiled or applied.
std::vector<VRK3Reference*> SelectedReferences() {
    return renderwindow::ReferencesOf(objectCollection);
}

// Called in pairs, once before a drag changes anything and once after everything is applied.
// Without an undo list or a selection it does nothing.
void RecordSelection() {
    if (TheUndoList && objectCollection) TheUndoList->RecordObjects(UndoList::State, objectCollection);
}

void ClearPlaceText() {
    for (int part = 0; part < 3; ++part)
        ShowStatusText(part, "");
}

// The casts make a negative coordinate large: with the mouse captured, x = -5 reaches the picker
// as 65531. Hits that are not references come back as null, which is what lets OnLeftDoubleClick
// cast the result straight to VRK3Reference.
VRK3Object* PickAt(RenderWindowState& s, int x, int y) {
    VRK3Object* picked = PickVRK3Object(s.roots, s.view, static_cast<int>(static_cast<std::uint16_t>(x)),
                                        static_cast<int>(static_cast<std::uint16_t>(y)));
    return IsReference(picked) ? picked : nullptr;
}

// Must run before the drag first moves or turns anything: FileDraggedReferences later works out
// the old cell from dragStart.
void StartDragPositions() {
    for (VRK3Reference* reference : SelectedReferences())
        reference->GetPlacement()->dragStart = reference->GetPlacement()->appliedPosition;
}

// Can create the cell as a side effect, with created reporting it. Null without a data handler, so
// callers test the result.
VRK3Cell* CellUnder(RenderWindowState& s, const Point3& p, bool* created) {
    if (!s.handler) return nullptr;
    return static_cast<VRK3Cell*>(s.handler->GetOrCreateExteriorCell(p.x, p.y, p.z, created));
}

// After a drag: each reference whose node left the cell it started in is
// filed into the cell under it. Rotations load a cell they had to make.
void FileDraggedReferences(RenderWindowState& s, bool loadCreated) {
    for (VRK3Reference* reference : SelectedReferences()) {
        NiAVObject* node = reference->GetSceneNodeIfAny();
        if (!node) continue;
        bool created = false;
        // The old cell is looked up from the position at the start of the drag, not asked of the
        // reference.
        VRK3Cell* oldCell = CellUnder(s, reference->GetPlacement()->dragStart, &created);
        s.lastCell = oldCell;
        // Reset, so that a cell made by the lookup of the old position is not taken for a newly
        // made target cell.
        created = false;
        VRK3Cell* newCell = CellUnder(s, node->GetTranslate(), &created);
        // A drag that ends in the cell it began in changes nothing here; a failed lookup of the
        // new cell leaves the reference where it was filed.
        if (newCell && oldCell != newCell) {
            MoveReferenceToCell(newCell, reference);
            if (VRK* world = VRK::Current()) {
                world->MoveTo(node->GetTranslate());
                if (loadCreated && created) world->LoadCellIntoGrid(newCell);
            }
            s.cellsChanged = true;
        }
        // Only after a turn is the start point renewed. After a left drag it stays, since OnLeftUp
        // calls ApplyPosition only when this function has returned.
        if (loadCreated) reference->GetPlacement()->dragStart = reference->GetPlacement()->appliedPosition;
    }
}

// Does nothing unless the cell view is open, a selection exists and the host has supplied the
// callback. The position reported is the centre of the whole selection, not one reference's place.
void TellCellView(bool refresh) {
    if (!CellViewOpen || !objectCollection || !GetRenderWindowHost().updateCellViewForPosition) return;
    const Point3 centre = objectCollection->GetCentre();
    const float at[3] = {centre.x, centre.y, centre.z};
    GetRenderWindowHost().updateCellViewForPosition(at, refresh);
}

// Dereferences the view and its camera node unchecked; OnMouse has turned away messages that come
// without them.
void UpdateCamera(RenderWindowState& s) {
    s.view->cameraNode->Update(0.0f, true, true);
}

void OnMouseMove(HWND window, RenderWindowState& s, int x, int y) {
    // Window y grows downwards, so up is old minus new: from (100, 200) to (110, 190) gives up =
    // 10, left = -10 and right = 10. These must be taken before mouseX and mouseY are overwritten
    // below.
    const int up = s.mouseY - y, left = s.mouseX - x, right = -left;
    // While a frame is due the move waits: the last handled position stays, so
    // the next move measures from it and nothing of the way is lost.
    if (s.dirty) return;
    s.mouseX = x;
    s.mouseY = y;
    // The editing modes take the move first.
    if (renderwindow::AIMarkerMove(s, up, right, left)) return;
    // A point drag is path-grid editing's; other moves with the button down do nothing there.
    if (s.pathGridMode && s.leftDown) return;
    // From here the first state that holds takes the move, so pressing Shift, V or Space in the
    // middle of a selection drag does not start moving the camera.
    if (s.selectionDrag) {
        // The state before the drag is recorded on the first handled move rather than on the
        // press, so a plain click on a selected reference leaves no undo entry. Both calls must
        // come before the selection is moved below.
        if (!s.selectionDragMoved) {
            s.selectionDragMoved = true;
            RecordSelection();
            StartDragPositions();
        }
        const auto& selection = objectCollection->GetObjects();
        // S wins over the axis keys. With X or Y held the distances are passed as left and up
        // instead of up and right; Z is handed on in both cases.
        if (s.holdS)
            ScaleSelection(s.view, selection, up);
        else if (!s.holdX && !s.holdY)
            DragSelection(s.view, selection, up, right, false, false, s.holdZ);
        else
            DragSelection(s.view, selection, left, up, s.holdX, s.holdY, s.holdZ);
        renderwindow::Redraw(s);
        return;
    }
    if (s.rotationDrag) {
        const auto& selection = objectCollection->GetObjects();
        // X is tested before Z, so it wins when both are held. Vertical travel drives the turn
        // with X, horizontal travel in the other two cases.
        if (s.holdX)
            RotateSelection(s.view, selection, up, 1);
        else if (s.holdZ)
            RotateSelection(s.view, selection, left, 2);
        else
            RotateSelection(s.view, selection, left, 3);
        renderwindow::Redraw(s);
        return;
    }
    if (s.shiftOrbit) {
        // The pivot is chosen in order: the anchor fixed when Shift was pressed in an editing
        // mode, then the centre of the selection. With neither, the kNoPivot values tell
        // OrbitCamera that there is no point to turn about.
        Point3 centre(kNoPivot, kNoPivot, kNoPivot);
        if (s.orbitAnchorFixed)
            centre = s.orbitAnchor;
        else if (objectCollection && !objectCollection->IsEmpty())
            centre = objectCollection->GetCentre();
        OrbitCamera(s.view->cameraNode, centre, left, up);
        renderwindow::Redraw(s);
        return;
    }
    if (s.holdV) {
        // Ten pixels upwards give an amount of 100 times CameraZoomSpeed.
        MoveCamera(s.view->cameraNode, 4, static_cast<float>(up) * CameraZoomSpeed * 10.0f);
        UpdateCamera(s);
        renderwindow::Redraw(s);
        return;
    }
    if (s.pan) {
        // The pan is made of two moves, sideways and then vertical, with the camera node updated
        // after each. Ten pixels right and ten up give 10 and -10 times CameraPanSpeed.
        MoveCamera(s.view->cameraNode, 2, static_cast<float>(right) * CameraPanSpeed);
        UpdateCamera(s);
        MoveCamera(s.view->cameraNode, 0, static_cast<float>(-up) * CameraPanSpeed);
        UpdateCamera(s);
        renderwindow::Redraw(s);
        return;
    }
    if (s.leftDown) {
        if (!s.band) return;
        // The band appears only on the first move after the press, from the start point OnLeftDown
        // gave it. Until then bandActive stays false, which is how OnLeftUp tells a click from a
        // band. The capture brings the release here even when it happens outside the window.
        if (!s.bandActive) {
            s.band->Show();
            s.band->Update(x, y);
            SetCapture(window);
            s.bandActive = true;
        } else if (s.band->IsShown()) {
            s.band->Update(x, y);
            renderwindow::Redraw(s);
        }
        return;
    }
    // What remains is hovering, which needs a pick for each handled move; it is left out while
    // actors are animated and in the editing modes.
    if (s.animating) return;
    if (landscapeedit::IsActive(s) || s.pathGridMode || s.aiMarkerMode) return;
    VRK3Object* hovered = PickAt(s, x, y);
    // The move cursor means a press would drag the selection. With Ctrl held an unselected
    // reference keeps the arrow.
    HCURSOR cursor = s.arrowCursor;
    if (hovered && objectCollection && objectCollection->Contains(hovered))
        cursor = s.moveCursor;
    else if (hovered && !s.ctrlHeld)
        cursor = s.selectCursor;
    if (GetCursor() != cursor) SetCursor(cursor);
}

void OnLeftDown(HWND window, RenderWindowState& s, int x, int y) {
    if (s.rotationDrag) return;
    // Set before the early exits below, because OnMouseMove tests it in path-grid mode too.
    s.leftDown = true;
    if (s.selectionDrag || s.pathGridMode) return;
    if (renderwindow::AIMarkerLeftDown(window, s, x, y)) return;
    ClearPlaceText();
    renderwindow::Redraw(s);
    s.downX = x;
    s.downY = y;
    VRK3Object* picked = PickAt(s, x, y);
    if (s.band) s.band->SetStart(x, y);
    if (!objectCollection) return;
    // The selection may hold objects dragged from the Object Window.
    if (!objectCollection->IsEmpty() && !FirstIsReference()) objectCollection->Clear(false);
    // Pressing on a selected reference prepares a drag and keeps the whole selection. With Ctrl
    // held nothing happens yet: OnLeftUp removes the reference on release.
    if (picked && objectCollection->Contains(picked)) {
        if (!s.ctrlHeld) {
            s.selectionDrag = true;
            s.selectionDragMoved = false;
            SetCapture(window);
        }
    } else if (!s.ctrlHeld) {
        // Pressing elsewhere without Ctrl empties the selection at once, so a following click or
        // band adds to an empty one.
        objectCollection->Clear(true);
    }
}

// The caller has checked the band and the selection. Inside an interior only that cell is
// searched, otherwise the loaded slots of the grid.
void SelectInBand(RenderWindowState& s) {
    VRK* world = VRK::Current();
    ObjectCollection* found = nullptr;
    if (world && world->GetCurrentInterior()) {
        found = s.band->SelectInCell(world->GetCurrentInterior());
    } else if (world) {
        for (int i = 0; i < VRK::SlotCount; ++i) {
            const VRK::CellSlot& slot = world->GetSlot(i);
            if (slot.state == VRK::CellSlot::Loaded && slot.cell)
                if (ObjectCollection* result = s.band->SelectInCell(slot.cell)) found = result;
        }
    }
    // Tracks whether an object was really added, so an empty result counts like none: without Ctrl
    // the selection is cleared, with Ctrl it is kept.
    bool any = false;
    if (found)
        for (VRK3Object* object : *found) {
            objectCollection->Add(object, true);
            any = true;
        }
    if (!any && !s.ctrlHeld) objectCollection->Clear(true);
    s.band->Hide();
    // Comes after the loop above, since found was handed out by the band and may depend on its
    // selection.
    s.band->ClearSelection();
    s.bandActive = false;
}

void OnLeftUp(RenderWindowState& s, int x, int y) {
    s.leftDown = false;
    if (s.selectionDrag) {
        s.selectionDrag = false;
        if (FirstIsReference() && s.selectionDragMoved) {
            // The order matters: filing compares the drag's start with the node's place, then the
            // positions are applied, and only then is the state after the drag recorded.
            FileDraggedReferences(s, false);
            for (VRK3Reference* reference : SelectedReferences())
                reference->ApplyPosition();
            if (s.cellsChanged) TellCellView(true);
            RecordSelection();
        }
        s.selectionDragMoved = false;
    } else if (s.aiMarkerMode) {
        renderwindow::AIMarkerLeftUp(s);
    } else if (!s.pathGridMode && objectCollection) {
        if (s.bandActive && s.band) {
            SelectInBand(s);
        } else {
            ClearPlaceText();
            renderwindow::Redraw(s);
            // The pick is repeated at the release point, which decides the click: Ctrl toggles the
            // reference, a plain click makes it the only one selected, and a plain click on
            // nothing clears the selection.
            VRK3Object* picked = PickAt(s, x, y);
            if (!picked) {
                if (!s.ctrlHeld) objectCollection->Clear(true);
            } else {
                if (!objectCollection->IsEmpty() && !FirstIsReference()) objectCollection->Clear(false);
                if (objectCollection->Contains(picked)) {
                    if (s.ctrlHeld) objectCollection->Remove(picked, true);
                } else {
                    if (!s.ctrlHeld) objectCollection->Clear(true);
                    objectCollection->Add(picked, true);
                }
            }
        }
    }
    ReleaseCapture();
    renderwindow::Redraw(s);
}

// Windows sends this in place of the second press, so OnLeftDown does not run for it and no drag
// begins; the release that follows still reaches OnLeftUp.
void OnLeftDoubleClick(HWND window, RenderWindowState& s, int x, int y) {
    if (landscapeedit::IsActive(s) || s.pathGridMode || s.aiMarkerMode) return;
    VRK3Object* picked = PickAt(s, x, y);
    if (!picked) return;
    if (objectCollection) objectCollection->Add(picked, true);
    auto* reference = static_cast<VRK3Reference*>(picked);
    VRK3Object* base = reference->GetBaseObject();
    if (base && PreviewWindowOpen)
        SendMessageA(PreviewWindow, EditorMessage::PreviewModel, 0,
                     reinterpret_cast<LPARAM>(base->GetModel()));
    // The main window owns the dialog when there is one, otherwise the render window does.
    if (base && GetRenderWindowHost().openReferenceDialog)
        GetRenderWindowHost().openReferenceDialog(MainWindow ? MainWindow : window, reference);
    // The reference is filed into the cell under its node when that changed.
    if (NiAVObject* node = reference->GetSceneNodeIfAny()) {
        bool created = false;
        VRK3Cell* cell = CellUnder(s, node->GetTranslate(), &created);
        // Compared with the cell the reference is filed in now, as there is no drag start to go by
        // here.
        if (cell && cell != reference->GetCell()) {
            MoveReferenceToCell(cell, reference);
            s.lastCell = cell;
            if (VRK* world = VRK::Current()) world->MoveTo(node->GetTranslate());
            s.cellsChanged = true;
        }
    }
    renderwindow::Redraw(s);
}

void OnRightDown(HWND window, RenderWindowState& s, int x, int y) {
    if (s.selectionDrag || s.pathGridMode || s.rotationDrag) return;
    // Clears what an earlier turn or axis key left over, so this turn starts from zero.
    ResetRotationAccumulators();
    // A right press on any reference turns the current selection.
    if (!PickAt(s, x, y) || !FirstIsReference()) return;
    s.rotationDrag = true;
    SetCapture(window);
    renderwindow::Redraw(s);
    // Unlike a left drag, a turn records its first state on the press, before any move.
    RecordSelection();
    StartDragPositions();
}

void OnRightUp(RenderWindowState& s) {
    if (!s.rotationDrag) return;
    if (!FirstIsReference()) {
        s.rotationDrag = false;
        return;
    }
    // Orientations are applied before the references are filed and before the closing undo state
    // is recorded, so that state holds the finished turn.
    for (VRK3Reference* reference : SelectedReferences())
        reference->ApplyOrientation();
    FileDraggedReferences(s, true);
    RecordSelection();
    s.rotationDrag = false;
    ResetRotationAccumulators();
    ReleaseCapture();
    // Told after every completed turn, whereas OnLeftUp does so only when cellsChanged is set.
    TellCellView(true);
}

} // namespace

namespace renderwindow {

bool OnMouse(HWND window, RenderWindowState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    // The signed macros matter: during a captured drag the mouse can be left of or above the
    // window, giving negative values. For the wheel Windows sends screen coordinates, which its
    // branch below does not use.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // Without a camera the mouse messages listed are swallowed as handled, so the handlers below
    // can use the view and camera node unchecked.
    if (!s.view || !s.view->cameraNode) {
        switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            return true;
        default:
            return false;
        }
    }
    // A button message carries Ctrl with it.
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK && (wParam & MK_CONTROL)) s.ctrlHeld = true;
    // A press is where the mouse is: the next move measures from it.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        s.mouseX = x;
        s.mouseY = y;
    }
    // Path-grid editing is asked first, then landscape editing; whichever answers true keeps the
    // message from the handlers below.
    if (OnPathGridMouse(window, s, message, wParam, x, y)) return true;
    if (landscapeedit::OnMouse(window, s, message, wParam, x, y)) return true;
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(window, s, x, y);
        return true;
    case WM_LBUTTONDOWN:
        OnLeftDown(window, s, x, y);
        return true;
    case WM_LBUTTONUP:
        OnLeftUp(s, x, y);
        return true;
    case WM_LBUTTONDBLCLK:
        OnLeftDoubleClick(window, s, x, y);
        return true;
    case WM_RBUTTONDOWN:
        OnRightDown(window, s, x, y);
        return true;
    case WM_RBUTTONUP:
        OnRightUp(s);
        return true;
    case WM_MBUTTONDOWN:
        // Space sets the same flag, so a pan already running is not started a second time.
        if (!s.pan) {
            s.pan = true;
            SetCapture(window);
        }
        return true;
    case WM_MBUTTONUP:
        s.pan = false;
        ReleaseCapture();
        return true;
    case WM_MOUSEWHEEL:
        // One wheel notch is 120, so it gives 60 times zoomFactor times CameraZoomSpeed, along the
        // same direction as the V drag.
        MoveCamera(s.view->cameraNode, 4,
                   static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) * s.zoomFactor * CameraZoomSpeed *
                       0.5f);
        UpdateCamera(s);
        Redraw(s);
        return true;
    default:
        // Messages without a case, such as the double clicks of the right and middle buttons, are
        // reported as not handled.
        return false;
    }
}

} // namespace renderwindow
