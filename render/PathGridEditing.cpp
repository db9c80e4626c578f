/*
 * Edits the path grid of the render window with the mouse and the Delete key. OnPathGridMouse and
 * OnPathGridKey are the entry points; they check the mode and pass the work to the press and drag
 * handlers, which turn the cursor into a camera ray or a motion. The selection lives in
 * RenderWindowState as a point and its index, which have to change together, and leftDown ties a
 * drag to a press that began here. Points are stored relative to their cell outside interiors, so
 * PlacePathPoint and DragPathPoint convert between world and cell coordinates.
 */
#include "render/PathGridEditing.h"

#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "engine/NiTriShape.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/Windows.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/SceneRoots.h"
#include "render/SelectionMoves.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace win;

namespace {

// Side of an exterior cell in world units; grid coordinates times this give the cell's corner.
constexpr float CellSize = 8192.0f;
// A point clicked on nothing goes this far in front of the camera.
constexpr float SkyDistance = 500.0f;

VRK3PathGrid* GridOf(RenderWindowState& s) {
    return static_cast<VRK3PathGrid*>(s.pathGrid);
}

VRK3PathPoint* SelectedOf(RenderWindowState& s) {
    return static_cast<VRK3PathPoint*>(s.pathPoint);
}

// A null target counts as a miss. The record is read from the caller's pick object, so keep that
// object alive and do not reuse it while the record is needed.
const NiPick::Record* FirstHit(NiPick& pick, NiAVObject* target, const Point3& origin,
                               const Point3& direction) {
    if (!target) return nullptr;
    pick.SetTarget(target);
    pick.SetPickType(NiPick::FIND_FIRST);
    pick.SetSortType(NiPick::SORT);
    pick.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    pick.SetFrontOnly(false);
    pick.ClearResults();
    pick.Pick(origin, direction);
    return pick.GetFirst();
}

// Fails without a view or camera, or when the point gives no ray; the press handlers then stop
// before they change the grid.
bool CameraRay(RenderWindowState& s, int x, int y, Point3& origin, Point3& direction) {
    return s.view && s.view->camera && s.view->camera->WindowPointToRay(x, y, origin, direction);
}

// The rebuilt markers of the point and of every point it lists.
void RefreshAround(VRK3PathGrid* grid, VRK3PathPoint* point) {
    NiNode* node = grid->GetNode();
    if (!node) return;
    point->UpdateMarker(node, true);
    for (LinkListNode* link = point->GetConnections().Head(); link; link = link->next)
        link->As<VRK3PathPoint>()->UpdateMarker(node, true);
    grid->RefreshNode();
}

// Moves the selection marker and keeps point and index in step; null clears the selection and sets
// the index to -1. The old marker is removed first, while s.pathPoint still names its owner.
void Select(RenderWindowState& s, VRK3PathPoint* point) {
    if (VRK3PathPoint* old = SelectedOf(s)) old->RemoveMarker();
    s.pathPoint = point;
    s.pathPointIndex = point ? point->GetIndex() : -1;
    if (point) point->BuildMarker();
}

void OnLeftPress(HWND window, RenderWindowState& s, bool ctrl, int x, int y) {
    VRK3PathGrid* grid = GridOf(s);
    if (!grid || !grid->GetNode()) return;
    // Capture and leftDown are set before the hit test, so a press that hits nothing is still
    // closed properly by the button release.
    SetCapture(window);
    s.leftDown = true;
    Point3 origin, direction;
    if (!CameraRay(s, x, y, origin, direction)) return;
    NiPick pick;
    const NiPick::Record* hit = FirstHit(pick, grid->GetNode(), origin, direction);
    auto* shape = hit ? NiDynamicCast<NiTriShape>(hit->GetAVObject()) : nullptr;
    const std::string name = shape ? shape->GetName() : std::string();
    // A press on anything but a point marker clears the selection, with or without Ctrl.
    if (name.find("PGPt") == std::string::npos) {
        Select(s, nullptr);
        renderwindow::Redraw(s);
        return;
    }
    const std::size_t dash = name.find('-');
    // The point index is the number after the first dash of the shape's name: "PGPt-12" gives 12.
    // A name without a dash gives -1, and the press then leaves the selection as it was.
    const int index = dash == std::string::npos ? -1 : std::atoi(name.c_str() + dash + 1);
    VRK3PathPoint* clicked = index >= 0 ? grid->GetPoint(static_cast<std::uint32_t>(index)) : nullptr;
    if (!clicked) return;
    if (!ctrl) {
        // Pressing the point that is already selected changes nothing, so a drag can start from
        // it.
        if (SelectedOf(s) != clicked) Select(s, clicked);
    } else if (VRK3PathPoint* selected = SelectedOf(s); selected && selected != clicked) {
        // Ctrl toggles the link between the selected and the clicked point and keeps the
        // selection. Both markers are rebuilt, since the link concerns both ends.
        if (clicked->IsConnectedTo(selected))
            clicked->Disconnect(selected, false);
        else
            clicked->Connect(selected, false);
        clicked->UpdateMarker(grid->GetNode(), true);
        selected->UpdateMarker(grid->GetNode(), true);
        grid->RefreshNode();
    }
    renderwindow::Redraw(s);
}

void OnRightPress(RenderWindowState& s, int x, int y) {
    VRK3PathGrid* grid = GridOf(s);
    if (!grid) return;
    Point3 origin, direction;
    if (!CameraRay(s, x, y, origin, direction)) return;
    NiAVObject* objects = s.roots ? static_cast<NiAVObject*>(s.roots->objectRoot) : nullptr;
    NiAVObject* land = nullptr;
    // Land is a pick target only outside interiors; with null, PlacePathPoint looks at the objects
    // alone.
    if (VRK3Cell* cell = grid->GetCell(); cell && !cell->IsInterior())
        if (auto* cellLand = static_cast<VRK3Land*>(cell->GetLand())) land = cellLand->GetLandNode();
    const Point3 at = PlacePathPoint(grid, objects, land, origin, direction);
    auto* point = new VRK3PathPoint();
    point->SetPosition(at.x, at.y, at.z);
    point->SetUserPoint(true);
    if (VRK3PathPoint* old = SelectedOf(s)) old->RemoveMarker();
    grid->AddPoint(point, false);
    s.pathPoint = point;
    // The index is read only after AddPoint, once the point belongs to the grid.
    s.pathPointIndex = point->GetIndex();
    if (NiNode* node = grid->GetNode()) {
        point->UpdateMarker(node, true);
        point->BuildMarker();
        grid->RefreshNode();
    } else {
        // Without a node there is nothing to update, so the whole grid is drawn. In both branches
        // the selection marker is built last.
        grid->Draw();
        point->BuildMarker();
    }
    renderwindow::Redraw(s);
}

void OnDrag(RenderWindowState& s, int x, int y) {
    // Screen y grows downwards, hence the swapped order: from (100, 200) to (110, 195) is 5 up and
    // 10 right.
    const int up = s.mouseY - y, right = x - s.mouseX;
    // The position is stored even when nothing moves, so motion made while ctrlHeld is set does
    // not arrive later as one jump.
    s.mouseX = x;
    s.mouseY = y;
    VRK3PathGrid* grid = GridOf(s);
    VRK3PathPoint* point = SelectedOf(s);
    if (!grid || !point || s.ctrlHeld) return;
    DragPathPoint(s.view, point, up, right, false, false, s.holdZ);
    RefreshAround(grid, point);
    renderwindow::Redraw(s);
}

} // namespace

// Takes the nearer of the object and land hits, the object on a tie, or a point in front of the
// camera if both miss. Outside interiors the result is relative to the cell's corner; otherwise it
// stays in world coordinates.
Point3 PlacePathPoint(VRK3PathGrid* grid, NiAVObject* objects, NiAVObject* land, const Point3& origin,
                      const Point3& direction) {
    // Two pick objects are needed because FirstHit clears the results of the one it gets, and both
    // records are compared below.
    NiPick objectPick, landPick;
    const NiPick::Record* objectHit = FirstHit(objectPick, objects, origin, direction);
    const NiPick::Record* landHit = FirstHit(landPick, land, origin, direction);
    Point3 at = origin + direction * SkyDistance;
    if (objectHit && (!landHit || objectHit->GetDistance() <= landHit->GetDistance()))
        at = objectHit->GetIntersection();
    else if (landHit)
        at = landHit->GetIntersection();
    VRK3Cell* cell = grid ? grid->GetCell() : nullptr;
    if (!cell || cell->IsInterior()) return at;
    const float x0 = static_cast<float>(cell->GetGridX()) * CellSize;
    const float y0 = static_cast<float>(cell->GetGridY()) * CellSize;
    // Clamping comes before the subtraction, so x and y end up within 0 to 8192. For grid x 2 the
    // corner is 16384: a hit at 25000 is clamped to 24576 and stored as 8192. The height is not
    // limited.
    return Point3(std::clamp(at.x, x0, x0 + CellSize) - x0, std::clamp(at.y, y0, y0 + CellSize) - y0, at.z);
}

// Here a is the upward and b the rightward mouse motion. Only the position changes; rebuilding
// markers and redrawing are left to the caller. False means there was no point.
bool DragPathPoint(RenderView* view, VRK3PathPoint* point, int a, int b, bool lockY, bool lockX,
                   bool vertical) {
    if (!point) return false;
    VRK3PathGrid* grid = point->GetGrid();
    const Point3 origin = grid ? grid->GetOrigin() : Point3();
    // The move is computed in world coordinates because it depends on the view, so the grid origin
    // is added here and taken off again before the position is limited and stored.
    Point3 at = point->GetPosition() + origin;
    const MoveFrame frame = ComputeMoveFrame(view, at);
    ApplyMove(at, frame, a, b, lockY, lockX, vertical);
    at = at - origin;
    if (VRK3Cell* cell = grid ? grid->GetCell() : nullptr; cell && !cell->IsInterior()) {
        at.x = std::clamp(at.x, 0.0f, CellSize);
        at.y = std::clamp(at.y, 0.0f, CellSize);
    }
    point->SetPosition(at.x, at.y, at.z);
    return true;
}

namespace renderwindow {

// True means the message is used up; false lets other handling see it.
bool OnPathGridMouse(HWND window, RenderWindowState& s, UINT message, WPARAM wParam, int x, int y) {
    if (!s.pathGridMode || !s.pathGrid) return false;
    const bool ctrl = (wParam & MK_CONTROL) != 0 || s.ctrlHeld;
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLeftPress(window, s, ctrl, x, y);
        return true;
    case WM_LBUTTONUP:
        if (s.leftDown) ReleaseCapture();
        s.leftDown = false;
        return true;
    case WM_RBUTTONDOWN:
        OnRightPress(s, x, y);
        return true;
    case WM_MOUSEMOVE:
        // Moves the point only for a press that began here and with a point selected. Other motion
        // is passed on.
        if (!(wParam & MK_LBUTTON) || !s.leftDown || !SelectedOf(s) || (wParam & MK_CONTROL)) return false;
        OnDrag(s, x, y);
        return true;
    default:
        return false;
    }
}

bool OnPathGridKey(RenderWindowState& s, WPARAM key) {
    // Delete is refused while the left button is down, so a point cannot vanish in the middle of a
    // drag.
    if (key != VK_DELETE || !s.pathGridMode || !s.pathGrid || s.leftDown) return false;
    VRK3PathPoint* point = SelectedOf(s);
    // The key is used up even with no point selected, so it does not reach other handling while a
    // path grid is being edited.
    if (!point) return true;
    // The marker goes while the point is still in the grid, and the selection is cleared right
    // after the removal so that no later event uses the old pointer.
    point->RemoveMarker();
    GridOf(s)->RemovePoint(point);
    s.pathPoint = nullptr;
    s.pathPointIndex = -1;
    renderwindow::Redraw(s);
    return true;
}

} // namespace renderwindow
