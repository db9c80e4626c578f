/*
 * Moves, turns and orbits a camera node, takes the render window to a world position, and empties
 * a scene tree. Both camera functions read the node's world rotation and position and write the
 * result back as its own transform, which fits a node whose parents add no movement. The orbit
 * updates the node itself, while the coded move leaves that to its caller. The jump works through
 * messages sent to the render window in a fixed order.
 */
#include "render/CameraMoves.h"

#include "engine/Matrix3.h"
#include "engine/NiNode.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "render/RenderWindowHost.h"
#include "world/VRK.h"

#include <algorithm>

using namespace win;

bool MoveCamera(NiNode* node, int code, float amount) {
    if (!node || code < 0 || code > 11) return false;
    const float a = std::clamp(amount, -4096.0f, 4096.0f);
    const Matrix3 w = node->GetWorldRotate();
    const Point3 t = node->GetWorldTranslate();
    // The columns are the node's right, forward and up axes in world space: codes 0 to 5 move
    // along these, 9 to 11 along the world's axes.
    const Point3 x = w.GetCol(0), y = w.GetCol(1), z = w.GetCol(2);
    switch (code) {
    case 0:
        node->SetTranslate(t + z * a);
        break; // up
    case 1:
        node->SetTranslate(t - z * a);
        break; // down
    case 2:
        node->SetTranslate(t - x * a);
        break; // left
    case 3:
        node->SetTranslate(t + x * a);
        break; // right
    case 4:
        node->SetTranslate(t + y * a);
        break; // forward
    case 5:
        node->SetTranslate(t - y * a);
        break; // back
    case 6:
        // Multiplying the turn on the right makes it about the node's own axis; on the left it
        // would be about a world axis.
        node->SetRotate(w * Matrix3::YRotation(a));
        break; // roll about the view axis
    case 7:
        node->SetRotate(w * Matrix3::XRotation(a));
        break; // pitch
    case 8:
        node->SetRotate(w * Matrix3::ZRotation(a));
        break; // turn about the node's up axis
    case 9:
        node->SetTranslate(t + Point3(a, 0, 0));
        break;
    case 10:
        node->SetTranslate(t + Point3(0, a, 0));
        break;
    default:
        node->SetTranslate(t + Point3(0, 0, a));
        break;
    }
    return true;
}

bool OrbitCamera(NiNode* node, const Point3& pivot, int dx, int dy) {
    if (!node) return true;
    const float r = CameraRotateSpeed;
    const Matrix3 w = node->GetWorldRotate();
    const Point3 t = node->GetWorldTranslate();
    if (pivot.x == kNoPivot) {
        // The yaw about the world's vertical, the pitch about the camera's own right.
        node->SetRotate(Matrix3::ZRotation(-dx * r * 0.005f) * w * Matrix3::XRotation(dy * r * 0.005f));
    } else {
        const float d = (pivot - t).Length();
        // The orbit centre is t + before. Stepping back from it along the turned forward axis
        // keeps the distance: with d = 500 the camera ends 500 units from the same centre.
        const Point3 before = w.GetCol(1) * d;
        const Matrix3 turned = Matrix3::ZRotation(-dx * r * 0.01f) * w * Matrix3::XRotation(-dy * r * 0.01f);
        node->SetRotate(turned);
        node->SetTranslate(t + before - turned.GetCol(1) * d);
    }
    node->Update(0.0f, true, true);
    return true;
}

void JumpRenderViewTo(const Point3& position, VRK3Object* reference) {
    if (PreviewWindowOpen || !RenderWindowOpen) return;
    if (!reference && objectCollection) objectCollection->Clear(false);
    const float at[3] = {position.x, position.y, position.z};
    if (GetRenderWindowHost().updateCellViewForPosition)
        GetRenderWindowHost().updateCellViewForPosition(at, false);
    SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PauseDrawing, 1);
    if (VRK* world = VRK::Current()) world->MoveTo(position);
    SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PauseDrawing, 0);
    // SendMessageA returns only when the message is handled, so the address of this local is good
    // for that long; a posted message would outlive it.
    Point3 target = position;
    SendMessageA(RenderWindow, EditorMessage::MoveCamera, reinterpret_cast<WPARAM>(reference),
                 reinterpret_cast<LPARAM>(&target));
    SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::RefreshCell, 0);
}

void ReleaseSceneTree(NiNode* node) {
    if (!node) return;
    for (unsigned i = 0; i < node->GetArrayCount(); ++i) {
        // The pointer keeps the child alive through the recursion and the detach. Going on to i +
        // 1 relies on DetachChildAt leaving the slot empty and not closing the gap.
        RefPtr<NiAVObject> child = node->GetAt(i);
        if (!child) continue;
        if (NiNode* inner = NiDynamicCast<NiNode>(child.Get())) ReleaseSceneTree(inner);
        RefPtr<NiAVObject> detached = node->DetachChildAt(i);
    }
}
