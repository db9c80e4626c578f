/*
 * Lets the left button drag an AI location marker through the scene. The press picks the first
 * object under the mouse and holds it if it is such a marker, the moves shift it, and the release
 * sends its place to the owner dialog. The three steps share heldMarker, so a move or release
 * without a successful press changes nothing. Outside AI-marker mode the mouse functions return
 * false and leave the message to the caller.
 */
#include "render/RenderWindow_AIMarker.h"

#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "platform/ui/Windows.h"
#include "records/EditorMessages.h"
#include "render/AILocationMarker.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/SelectionMoves.h"
#include "world/VRK.h"

using namespace win;

namespace {
// The marker under the button while it is dragged.
RefPtr<NiAVObject> heldMarker;
} // namespace

namespace renderwindow {

bool AIMarkerLeftDown(HWND window, RenderWindowState& s, int x, int y) {
    if (!s.aiMarkerMode) return false;
    SetCapture(window);
    // Cleared before the early returns, so a press that hits nothing cannot drag the previous
    // marker.
    heldMarker = nullptr;
    VRK* world = VRK::Current();
    if (!s.pick || !world || !world->GetObjectRoot() || !s.view || !s.view->camera) return true;
    s.pick->SetTarget(world->GetObjectRoot());
    Point3 origin, direction;
    if (!s.view->camera->WindowPointToRay(x, y, origin, direction)) return true;
    if (!s.pick->Pick(origin, direction, false, 0.0f)) return true;
    const NiPick::Record* hit = s.pick->GetFirst();
    if (hit && IsAILocationMarker(hit->GetAVObject())) heldMarker = hit->GetAVObject();
    return true;
}

bool AIMarkerMove(RenderWindowState& s, int up, int right, int left) {
    if (!s.aiMarkerMode || !s.leftDown) return false;
    if (!heldMarker) return true;
    if (!s.holdX && !s.holdY)
        DragMarkerNode(s.view, heldMarker, up, right, false, false, s.holdZ, false);
    else
        DragMarkerNode(s.view, heldMarker, left, up, s.holdX, s.holdY, s.holdZ, false);
    heldMarker->Update(0.0f, true, true);
    Redraw(s);
    return true;
}

bool AIMarkerLeftUp(RenderWindowState& s) {
    if (!s.aiMarkerMode) return false;
    if (heldMarker && s.aiMarkerOwner && IsWindow(s.aiMarkerOwner)) {
        Point3 at = heldMarker->GetTranslate();
        // The message carries the address of a local, which stays valid because SendMessageA
        // returns only after the dialog has handled it.
        SendMessageA(s.aiMarkerOwner, EditorMessage::RenderControl, reinterpret_cast<WPARAM>(&at), 0);
    }
    heldMarker = nullptr;
    return true;
}

void ReleaseAIMarker() {
    heldMarker = nullptr;
}

} // namespace renderwindow
