// The travel, wander and activate package dialogs, and the choice of a
// package's dialog by its type. Escort and follow: AIPackageDialog_Escort.cpp.
#include "dialogs/AIPackageDialogs.h"

#include "actors/AIPackages.h"
#include "dialogs/AIDialogSupport.h"
#include "dialogs/DialogUtilities.h"
#include "engine/NiTriShape.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/VRK3Object.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"

#include <cmath>
#include <cstdio>

using namespace win;

namespace {

// The eight idle chance fields have consecutive IDs from FirstIdleEdit, 1004 to 1011, which lets
// the loops below address them as FirstIdleEdit + i.
constexpr int XEdit = 1000, YEdit = 1001, ZEdit = 1002, TargetEdit = 1003, ViewLocation = 3;
constexpr int DistanceEdit = 1525, DurationEdit = 1524, TimeOfDayEdit = 1035, FirstIdleEdit = 1004;
// Counts characters without the closing zero; the lookup buffer is one byte larger for that
// reason.
constexpr int TargetLimit = 31;
// How far in front of the camera a new travel package starts.
constexpr WPARAM NewTravelDistance = 360;
// How high above a viewed point the camera goes.
constexpr float ViewHeight = 300.0f;

// One per open travel dialog, allocated in TravelInit and deleted on WM_DESTROY. The package is
// borrowed from the caller, while the marker reference is held here so that closing can take the
// marker down again.
struct TravelState {
    TravelPack* pack = nullptr;
    RefPtr<NiTriShape> marker;
};

// Null until WM_INITDIALOG has stored the block, since a window's user data starts at zero.
// Messages sent before that must expect null.
template <class State> State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Deleting null does nothing, so this also works for a dialog that never stored a state. Clearing
// the slot makes later messages see null instead of a freed block.
template <class State> void FreeState(HWND dialog) {
    delete StateOf<State>(dialog);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
}

void ShowPoint(HWND dialog, float x, float y, float z) {
    ShowFloatField(dialog, XEdit, x);
    ShowFloatField(dialog, YEdit, y);
    ShowFloatField(dialog, ZEdit, z);
}

Point3 TypedPoint(HWND dialog) {
    return {ReadFloatField(dialog, XEdit), ReadFloatField(dialog, YEdit), ReadFloatField(dialog, ZEdit)};
}

// Names this dialog as the one the render window talks to. Unregister sends a zero handle in the
// same message to end that.
void Register(HWND dialog) {
    SendToRenderWindow(EditorMessage::RenderControl, 4, reinterpret_cast<LPARAM>(dialog));
}

void Unregister() {
    SendToRenderWindow(EditorMessage::RenderControl, 4, 0);
}

// The cell a travel point lies in: the interior the view shows, else the
// exterior cell under the point.
VRK3Cell* TravelCell(const Point3& at) {
    VRK* world = VRK::Current();
    if (world && world->GetCurrentInterior()) return world->GetCurrentInterior();
    DataHandler* handler = DataHandler::Current();
    if (!handler) return nullptr;
    // Rounds to the nearest whole unit, then divides by 8192 rounding down. For example 8191.4
    // becomes 8191 and grid 0, 8191.6 becomes 8192 and grid 1, and -1 gives grid -1, so negative
    // coordinates do not share cell 0.
    const auto grid = [](float v) { return static_cast<std::int32_t>(std::lround(v)) >> 13; };
    return static_cast<VRK3Cell*>(handler->FindExteriorCell(grid(at.x), grid(at.y)));
}

// The state is stored before Register, because the render window's messages are answered from it.
// The starting point of a new package goes straight into the package, not just into the fields.
void TravelInit(HWND dialog, const AIPackageDialogParams* params) {
    auto* state = new TravelState;
    state->pack = static_cast<TravelPack*>(params->pack);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    TravelPack* pack = state->pack;
    if (params->isNew) {
        pack->x = pack->y = pack->z = 0.0f;
        // With the render window closed there is no camera to ask, so a new package starts at the
        // origin. The array is zeroed first and is read as soon as the message returns.
        if (RenderWindowOpen) {
            float point[3] = {0.0f, 0.0f, 0.0f};
            SendToRenderWindow(EditorMessage::PointAtDistance, NewTravelDistance,
                               reinterpret_cast<LPARAM>(point));
            pack->x = point[0];
            pack->y = point[1];
            pack->z = point[2];
        }
    }
    ShowPoint(dialog, pack->x, pack->y, pack->z);
    ShowWindow(dialog, SW_SHOW);
    Register(dialog);
}

// Works from the typed fields rather than the stored point, so the user can check coordinates
// before saving them.
void TravelViewLocation(HWND dialog, TravelState* state) {
    const Point3 at = TypedPoint(dialog);
    // The package takes the point at once; "Cancel" keeps it.
    state->pack->x = at.x;
    state->pack->y = at.y;
    state->pack->z = at.z;
    ShowAILocationMarker(state->marker, at);
    // The marker stays on the point itself and only the camera is raised: a point at z 100 is
    // viewed from z 400.
    Point3 camera(at.x, at.y, at.z + ViewHeight);
    SendToRenderWindow(EditorMessage::MoveCamera, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&camera));
    SendToRenderWindow(EditorMessage::Redraw, 0, 0);
}

// A missing path grid only brings a warning and the package is saved either way. When no cell is
// found at the point, there is nothing to check and no warning appears.
void TravelSave(HWND dialog, TravelState* state) {
    const Point3 at = TypedPoint(dialog);
    VRK3Cell* cell = TravelCell(at);
    if (cell && !cell->GetPathGrid())
        MessageBoxA(
            dialog,
            "The cell you have chosen for this travel package does not have a path grid. Travel may not "
            "function properly.",
            "Grid Warning", MB_OK);
    state->pack->x = at.x;
    state->pack->y = at.y;
    state->pack->z = at.z;
    state->pack->flag = 1;
    EndDialog(dialog, 1);
}

void ClampWanderFields(HWND dialog) {
    for (int i = 0; i < 8; ++i)
        ClampEditField(GetDlgItem(dialog, FirstIdleEdit + i), 0, 100, true);
    ClampEditField(GetDlgItem(dialog, DurationEdit), 0, 24, true);
    ClampEditField(GetDlgItem(dialog, TimeOfDayEdit), 0, 23, true);
}

// The user data holds the package itself, with no state block, so there is nothing to free on
// closing. Defaults of a new package go into the controls only; the package stays unchanged until
// WanderSave reads them back.
void WanderInit(HWND dialog, const AIPackageDialogParams* params) {
    auto* pack = static_cast<WanderPack*>(params->pack);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pack));
    ClampWanderFields(dialog);
    if (params->isNew) {
        constexpr std::uint8_t defaults[8] = {60, 20, 10, 0, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i)
            SetDlgItemInt(dialog, FirstIdleEdit + i, defaults[i], FALSE);
        SetDlgItemInt(dialog, DistanceEdit, 512, FALSE);
        SetDlgItemInt(dialog, DurationEdit, 5, FALSE);
        SetDlgItemInt(dialog, TimeOfDayEdit, 0, FALSE);
        return;
    }
    for (int i = 0; i < 8; ++i)
        SetDlgItemInt(dialog, FirstIdleEdit + i, pack->idles[i], FALSE);
    SetDlgItemInt(dialog, DistanceEdit, pack->distance, FALSE);
    SetDlgItemInt(dialog, DurationEdit, pack->duration, FALSE);
    SetDlgItemInt(dialog, TimeOfDayEdit, pack->timeOfDay, FALSE);
}

// The ranges match ClampWanderFields and are applied again on reading, so the idle chances,
// duration and time of day fit their single bytes whatever the fields hold.
void WanderSave(HWND dialog) {
    auto* pack = reinterpret_cast<WanderPack*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    for (int i = 0; i < 8; ++i)
        pack->idles[i] = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, FirstIdleEdit + i, 0, 100));
    pack->distance = static_cast<std::uint16_t>(GetDlgItemInt(dialog, DistanceEdit, nullptr, FALSE));
    pack->duration = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, DurationEdit, 0, 24));
    pack->timeOfDay = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, TimeOfDayEdit, 0, 23));
    pack->flag = 1;
    EndDialog(dialog, 1);
}

} // namespace

// A target typed into "Target": the object, or null after the message box
// that asks the user to correct it.
VRK3Object* LookUpTypedTarget(HWND dialog) {
    char id[TargetLimit + 1] = {};
    GetDlgItemTextA(dialog, TargetEdit, id, sizeof id);
    DataHandler* handler = DataHandler::Current();
    VRK3Object* target = handler ? handler->FindObject(id) : nullptr;
    if (!target) MessageBoxA(dialog, "No target object with given ID.", "AI Target Error", MB_OK);
    return target;
}

INT_PTR AITravelPackageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    TravelState* state = StateOf<TravelState>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        TravelInit(dialog, reinterpret_cast<const AIPackageDialogParams*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Controls can send notifications while the dialog is still being created, before a state
        // exists.
        if (!state) return FALSE;
        switch (LOWORD(wParam)) {
        case ViewLocation:
            TravelViewLocation(dialog, state);
            return TRUE;
        case IDOK:
            TravelSave(dialog, state);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case EditorMessage::PositionRequest:
    case EditorMessage::RenderControl:
        if (!state) return TRUE;
        // The package's own coordinates are passed by address, so a point that comes from the
        // render window lands in the package directly, without waiting for "Save".
        return HandleRenderWindowPoint(dialog, message, wParam, lParam, &state->pack->x, &state->pack->y,
                                       &state->pack->z);
    case WM_DESTROY:
        // The marker has to go first, because its reference lives in the state that the next call
        // deletes. The local pointer is dangling after that.
        if (state) RemoveAILocationMarker(state->marker);
        FreeState<TravelState>(dialog);
        Unregister();
        return TRUE;
    default:
        return FALSE;
    }
}

// This dialog has no point to show, so unlike the travel dialog it neither registers with the
// render window nor unregisters from it.
INT_PTR AIWanderPackageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        WanderInit(dialog, reinterpret_cast<const AIPackageDialogParams*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            WanderSave(dialog);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The user data holds the borrowed package. The pointer read at the top is null during
// WM_INITDIALOG and is filled there from the creation parameter.
INT_PTR AIActivatePackageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* pack = reinterpret_cast<ActivatePack*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        const auto* params = reinterpret_cast<const AIPackageDialogParams*>(lParam);
        pack = static_cast<ActivatePack*>(params->pack);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pack));
        // Keeps typed text within what LookUpTypedTarget can read; a longer ID would be cut there
        // and not be found.
        SendDlgItemMessageA(dialog, TargetEdit, EM_LIMITTEXT, TargetLimit, 0);
        if (params->isNew) pack->target = AITarget();
        SetDlgItemTextA(dialog, TargetEdit, AITargetID(pack->target.object));
        return TRUE;
    }
    case WM_COMMAND:
        if (!pack) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            // The package changes and the dialog ends only when the object exists. Otherwise the
            // user returns to the field after the message, with the old target still in the
            // package.
            if (VRK3Object* target = LookUpTypedTarget(dialog)) {
                pack->target.object = target;
                pack->flag = 1;
                EndDialog(dialog, 1);
            }
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case EditorMessage::DropObjects:
        // An empty drop leaves the target as it was: a package always has one.
        if (pack)
            if (VRK3Object* dropped = FirstDroppedObject()) {
                // Only the first dropped object counts. It is stored at once, so "Cancel" does not
                // bring the former target back.
                pack->target.object = dropped;
                SetDlgItemTextA(dialog, TargetEdit, AITargetID(dropped));
            }
        return TRUE;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        Unregister();
        return TRUE;
    default:
        return FALSE;
    }
}

// The package's type picks the template and the procedure together; they must match, because each
// procedure casts the package to its own type and uses its own control IDs. A null package or an
// unlisted type returns 0 without opening a window.
INT_PTR RunAIPackageDialog(HWND owner, AIPack* pack, bool isNew) {
    if (!pack) return 0;
    int templateId = 0;
    DLGPROC proc = nullptr;
    switch (pack->type) {
    case AIPack::Travel:
        templateId = AIPackageTemplate::Travel;
        proc = &AITravelPackageDlgProc;
        break;
    case AIPack::Wander:
        templateId = AIPackageTemplate::Wander;
        proc = &AIWanderPackageDlgProc;
        break;
    case AIPack::Escort:
        templateId = AIPackageTemplate::Escort;
        proc = &AIEscortPackageDlgProc;
        break;
    case AIPack::Follow:
        templateId = AIPackageTemplate::Follow;
        proc = &AIFollowPackageDlgProc;
        break;
    case AIPack::Activate:
        templateId = AIPackageTemplate::Activate;
        proc = &AIActivatePackageDlgProc;
        break;
    default:
        return 0;
    }
    // May live on the stack because DialogBoxParamA returns only after the dialog has ended.
    AIPackageDialogParams params{pack, isNew};
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(templateId), owner, proc,
                                           reinterpret_cast<LPARAM>(&params));
    // Only the 1 passed to EndDialog by a save counts. "Cancel" gives 0, and a dialog that could
    // not be created gives -1, which also becomes 0.
    return result == 1 ? 1 : 0;
}
