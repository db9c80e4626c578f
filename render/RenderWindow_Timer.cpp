// The render window's 40 ms tick: the one place that draws. It draws only
// when something changed or while actors animate, tracks the cell under the
// camera or the selected reference, and writes the status bar.
#include "actors/Animation.h"
#include "engine/NiNode.h"
#include "records/AnimGroupTables.h"
#include "records/BrowserWindows.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/ObjectTypes.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindowHost.h"
#include "render/WindowRenderer.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace win;

namespace {

constexpr std::uint32_t TagREFR = MakeTag("REFR");

// Rounds to the nearest whole degree and keeps the sign: 1.5708 radians gives 90, -0.7854 gives
// -45.
int Degrees(float radians) {
    return static_cast<int>(std::nearbyint(radians * 57.295776f));
}

bool CellLoadsAllowed() {
    return (ViewFlags & ViewFlag::RenderWindowCellLoads) != 0;
}

// Follows the subject into the cell under it; true when the world was moved.
bool TrackCell(HWND window, RenderWindowState& s, const Point3& position, int gridX, int gridY) {
    VRK* world = VRK::Current();
    if (!world) return false;
    VRK3Cell* interior = world->GetCurrentInterior();
    // Three things make the cell due: outdoors, a grid square other than the last one; indoors, an
    // interior other than the current cell; and cellsChanged, which forces it even when the
    // subject stands still.
    const bool due = (!interior && (gridX != s.lastGridX || gridY != s.lastGridY)) ||
                     (interior && interior != s.currentCell) || s.cellsChanged;
    if (!due || !CellLoadsAllowed()) return false;
    s.lastGridX = gridX;
    s.lastGridY = gridY;
    VRK3Cell* cell = interior;
    bool moved = false;
    // Only outdoors is the world moved, and that comes before the exterior cell is looked up. In
    // an interior the function just takes over the new cell and returns false.
    if (!cell) {
        world->MoveTo(position);
        moved = true;
        cell = world->GetExteriorCell(gridX, gridY);
    }
    renderwindow::SetTitle(window, cell);
    s.currentCell = cell;
    // The host takes the position as three plain floats, and its hook may be unset.
    const float at[3] = {position.x, position.y, position.z};
    if (GetRenderWindowHost().updateCellViewForPosition)
        GetRenderWindowHost().updateCellViewForPosition(at, false);
    return moved;
}

// The place text of status part 2: the grid or, inside, the cell's ID.
void WritePlace(const char* head, const VRK3Cell* interior, RenderWindowState& s, int gridX, int gridY) {
    // A longer text is cut to 255 characters by snprintf, not overrun.
    char text[256];
    if (interior)
        std::snprintf(text, sizeof text, "%s (%s)", head, const_cast<VRK3Cell*>(interior)->GetID());
    else
        std::snprintf(text, sizeof text, "%s (%d, %d)", head, gridX, gridY);
    (void)s;
    ShowStatusText(2, text);
}

// The base object's ID; while actors animate, with the group the actor plays
// and the one queued after it.
std::string SubjectName(const RenderWindowState& s, VRK3Reference* subject, VRK3Object* base) {
    std::string name = base->GetID();
    const Animation* animation = s.animating ? subject->GetAnimation() : nullptr;
    // 255 stands for no animation. The test below is all that keeps a null animation from being
    // used further down, so AnimGroupCount must not be above 255. A base "A" playing group "B"
    // with "C" queued gives "A - B (C)"; a queued value out of range leaves the brackets off.
    const std::uint8_t group = animation ? animation->GetCurrentGroup(0) : 255;
    if (group >= AnimGroupCount) return name;
    name += std::string(" - ") + AnimGroupNames[group];
    const std::uint8_t queued = animation->GetQueuedGroup();
    if (queued < AnimGroupCount) name += std::string(" (") + AnimGroupNames[queued] + ")";
    return name;
}

// The subject is the first selected object, and only if it is a reference that already has a scene
// node; null makes OnTimer follow the camera.
VRK3Reference* SubjectReference() {
    if (!objectCollection || objectCollection->IsEmpty()) return nullptr;
    VRK3Object* first = objectCollection->GetObjects().front();
    if (!first || first->GetTag() != TagREFR) return nullptr;
    auto* reference = static_cast<VRK3Reference*>(first);
    return reference->GetSceneNodeIfAny() ? reference : nullptr;
}

} // namespace

namespace renderwindow {

// One tick: follow the subject or the camera into its cell, write the status bar, bring the scene
// nodes up to date, then draw. The steps share s, where dirty asks for a frame, busy marks a tick
// under way and cellsChanged forces the cell tracking.
void OnTimer(HWND window, RenderWindowState& s) {
    if (s.closed) return;
    VRK* world = VRK::Current();
    if (s.animating) {
        if (world) world->UpdateReferenceAnimations();
        Redraw(s);
    } else if (!s.dirty) {
        return;
    }
    // Leaving here keeps dirty as it is, so a requested frame waits for a later tick.
    if (!s.currentCell || s.busy || !s.view || !s.view->cameraNode) return;
    // Keeps a nested call from starting a second tick while this one runs. There is no return
    // between here and the line that clears it; a new one would have to clear it too, or drawing
    // would stop for good.
    s.busy = true;
    VRK3Cell* interior = world ? world->GetCurrentInterior() : nullptr;
    // With a path point selected, status parts 0 to 2 are left alone; only part 3 is still
    // written.
    const bool pointSelected = s.pathPoint != nullptr;
    bool worldMoved = false;
    VRK3Reference* subject = SubjectReference();
    if (subject) {
        NiAVObject* node = subject->GetSceneNodeIfAny();
        const float distance = (s.view->cameraNode->GetTranslate() - node->GetTranslate()).Length();
        // The zoom factor grows with the distance from camera to subject and never falls below 1.
        // With an ObjectMoveSpeed of 1, a distance of 600 gives 2, while 150 gives 0.5 and is
        // raised to 1.
        s.zoomFactor = std::max(1.0f, distance * ObjectMoveSpeed / 300.0f);
        const Point3 position = subject->GetStoredPosition();
        const Point3 rotation = subject->GetRotation();
        const int gridX = VRK::CellCoordinate(position.x), gridY = VRK::CellCoordinate(position.y);
        worldMoved = TrackCell(window, s, position, gridX, gridY);
        // Stored even when TrackCell did nothing because cell loads are off, so a border crossed
        // meanwhile does not by itself become due once they are on again.
        s.lastGridX = gridX;
        s.lastGridY = gridY;
        VRK3Object* base = subject->GetBaseObject();
        // -1 stands for a missing base object; a negative type leaves the whole status bar
        // unchanged and keeps the ObjectTypeNames index from going below zero.
        const int type = base ? GetObjectTypeIndex(base->GetTag()) : -1;
        if (type >= 0 && !pointSelected) {
            ShowStatusText(0, SubjectName(s, subject, base).c_str());
            ShowStatusText(1, ObjectTypeNames[type]);
            char head[160];
            // Gives for example "1024, -300, 64 [0, 0, 90]", to which WritePlace adds the cell's
            // ID or the grid.
            std::snprintf(head, sizeof head, "%.0f, %.0f, %.0f [%d, %d, %d]", position.x, position.y,
                          position.z, Degrees(rotation.x), Degrees(rotation.y), Degrees(rotation.z));
            WritePlace(head, interior, s, gridX, gridY);
        }
        if (type >= 0)
            ShowStatusText(3, s.currentCell && world ? world->GetSceneStatistics(s.currentCell) : "");
    } else {
        s.zoomFactor = 1.0f;
        const Point3 position = s.view->cameraNode->GetTranslate();
        const int gridX = VRK::CellCoordinate(position.x), gridY = VRK::CellCoordinate(position.y);
        worldMoved = TrackCell(window, s, position, gridX, gridY);
        if (!pointSelected) {
            char head[128];
            std::snprintf(head, sizeof head, "%.0f, %.0f, %.0f", position.x, position.y, position.z);
            WritePlace(head, interior, s, gridX, gridY);
            ShowStatusText(0, "Camera");
            ShowStatusText(1, "");
        }
        ShowStatusText(3, s.currentCell && world ? world->GetSceneStatistics(s.currentCell) : "");
    }
    // Skipped when TrackCell has already moved the world in this tick. A reference at the head of
    // the selection also keeps the world from following the camera, even one without a scene node,
    // for which the camera branch above ran.
    if (CellLoadsAllowed() && !worldMoved && world) {
        // Exterior cells load around the camera.
        const bool firstIsReference = objectCollection && !objectCollection->IsEmpty() &&
                                      objectCollection->GetObjects().front()->GetTag() == TagREFR;
        if (!firstIsReference) world->MoveTo(s.view->cameraNode->GetTranslate());
    }
    // The cell nodes and then the camera are updated before the frame is drawn, so it shows this
    // tick's state.
    if (world) world->UpdateCellNodes(0.0f);
    s.view->cameraNode->Update(0.0f, true, true);
    // A frame that could not be drawn (no renderer, or a window not yet
    // drawable) leaves the redraw asked for, so the next tick tries again.
    const bool drawn = s.view->renderer && s.view->renderer->DrawFrame(s.view->camera);
    // cellsChanged is used up by this tick even if the frame failed; only dirty carries over to
    // the next.
    s.busy = s.cellsChanged = false;
    s.dirty = !drawn;
    // Runs after busy is released and the frame's result is stored.
    if (world && world->IsCellTestRunning()) world->TestCells(0);
}

} // namespace renderwindow
