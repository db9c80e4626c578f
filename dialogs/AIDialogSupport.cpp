/*
 * Turns cells, numbers and targets into field text, and carries a package's point between the
 * fields, the scene and the render window. The caller owns the location marker, and its RefPtr
 * also tells whether one is shown: showing fills it, removing empties it. A closed render window
 * or an unset selection hook gives 0 or null.
 */
#include "dialogs/AIDialogSupport.h"

#include "dialogs/DialogHooks.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/VRK3Object.h"
#include "render/AILocationMarker.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"

#include <cstdio>
#include <cstdlib>

using namespace win;

std::string AIPackCellText(VRK3Cell* cell) {
    if (!cell) return "NONE";
    char text[160];
    if (cell->IsInterior())
        std::snprintf(text, sizeof text, "%s - Interior", cell->GetID());
    else
        std::snprintf(text, sizeof text, "%s - ( %i, %i )", cell->GetID(), cell->GetGridX(),
                      cell->GetGridY());
    return text;
}

float ReadFloatField(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    // Reading stops at the first character that can't belong to the number, so "12.5abc" gives
    // 12.5.
    return std::strtof(text, nullptr);
}

void ShowFloatField(HWND dialog, int id, float value) {
    char text[64];
    // A value read back from the field keeps two decimals only: 10.126 is shown, and returns, as
    // 10.13.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    SetDlgItemTextA(dialog, id, text);
}

LRESULT SendToRenderWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!RenderWindowOpen || !RenderWindow) return 0;
    return SendMessageA(RenderWindow, message, wParam, lParam);
}

const char* AITargetID(VRK3Object* target) {
    const char* id = target ? target->GetID() : nullptr;
    return id ? id : "";
}

void ShowAILocationMarker(RefPtr<NiTriShape>& marker, const Point3& at) {
    if (!marker) {
        marker = CreateAILocationMarker(at.x, at.y, at.z);
        VRK* world = VRK::Current();
        AttachAILocationMarker(world ? world->GetObjectRoot() : nullptr, marker);
    } else {
        marker->SetTranslate(at);
    }
    // The new translation reaches the node's world transform only through this update.
    marker->Update(0.0f, true, true);
}

void RemoveAILocationMarker(RefPtr<NiTriShape>& marker) {
    if (!marker) return;
    // The marker leaves the scene before the redraw, or the new picture would still contain it.
    DetachAILocationMarker(marker);
    SendToRenderWindow(EditorMessage::Redraw, 0, 0);
    marker = nullptr;
}

bool HandleRenderWindowPoint(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, float* x, float* y,
                             float* z) {
    // False leaves the message to the caller's other handling.
    if (message != EditorMessage::PositionRequest && message != EditorMessage::RenderControl) return false;
    if (!x || !y || !z) return true;
    if (message == EditorMessage::PositionRequest) {
        // The two messages use different parameters: the request is answered through lParam, while
        // a dragged point arrives in wParam. A null pointer in either changes nothing.
        if (auto* point = reinterpret_cast<float*>(lParam)) {
            point[0] = *x;
            point[1] = *y;
            point[2] = *z;
        }
        return true;
    }
    if (const auto* point = reinterpret_cast<const float*>(wParam)) {
        *x = point[0];
        *y = point[1];
        *z = point[2];
        ShowFloatField(dialog, 1000, *x);
        ShowFloatField(dialog, 1001, *y);
        ShowFloatField(dialog, 1002, *z);
    }
    return true;
}

VRK3Object* FirstDroppedObject() {
    const auto select = GetDialogHooks().selectedObjects;
    if (!select) return nullptr;
    const std::vector<VRK3Object*> objects = select();
    return objects.empty() ? nullptr : objects.front();
}
