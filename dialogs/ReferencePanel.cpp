/*
 * Drives the property panel of one placed reference, writing edits straight to the reference and,
 * for position and rotation, to its scene node if it has one. Those two are taken when an edit
 * loses focus; a spinner changes the edit's text and then sends the same notification, so typing
 * and spinning share one path. Commands not handled here go to ReferencePanelData and then to
 * ReferencePanelDoor. Fill loads all controls under the filling flag and runs again on
 * RefillPanel. The state lives in the window's user data from WM_INITDIALOG until the panel
 * closes.
 */
#include "dialogs/ReferencePanel.h"

#include "dialogs/DialogUtilities.h"
#include "dialogs/ReferencePanelState.h"
#include "engine/Matrix3.h"
#include "engine/NiAVObject.h"
#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/VRK3File.h"
#include "world/ItemTraits.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace win;
using namespace ReferenceControl;

namespace {

// Shared by all panels. The currentCell entry may be unset; OnInit then uses the reference's own
// cell.
ReferencePanelServices services;

// The step of each position axis, then of each rotation axis: shared by every
// panel and kept while the editor runs.
float Steps[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// Placements hold radians and the panel shows degrees; these two convert at the border.
constexpr float DegreesPerRadian = 57.2957763671875f;
constexpr float RadiansPerDegree = 0.01745329238474369f;

constexpr int PositionEdits[3] = {PositionX, PositionY, PositionZ};
constexpr int RotationEdits[3] = {RotationX, RotationY, RotationZ};

// Returns a reference, so callers can assign through it. Axis 0 is x, 1 is y, and any other number
// gives z.
float& Axis(Point3& point, int axis) {
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

// Setting an edit's text sends EN_CHANGE to the panel. Position and rotation edits wait for
// EN_KILLFOCUS, and the scale relies on the filling flag to tell a fill from typing.
void SetFloatText(HWND panel, int id, float value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    SetDlgItemTextA(panel, id, text);
}

void RedrawRenderWindow() {
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

// A typed position. An exterior reference that crosses a cell border moves
// into the cell the new position lies in; interiors have no cells by position.
void ApplyPosition(HWND panel, ReferencePanelState* state, int axis) {
    VRK3Reference* reference = state->reference;
    VRK3Reference::Placement* placement = reference->GetPlacement();
    // The new position goes in first, because the cell lookup below works from it.
    Axis(placement->position, axis) = ReadPanelFloat(panel, PositionEdits[axis]);
    VRK3Cell* cell = reference->GetCell();
    DataHandler* handler = DataHandler::Current();
    if (handler && cell && !cell->IsInterior()) {
        const Point3& at = placement->position;
        bool created = false;
        // A missing cell is created, so a reference can be moved to where no cell exists yet.
        auto* under = static_cast<VRK3Cell*>(handler->GetOrCreateExteriorCell(at.x, at.y, at.z, &created));
        if (under && under != cell) MoveReferenceToCell(under, reference);
    }
    // A reference without a scene node just keeps the new data. With one, Update carries the
    // changed translation through to the node's world transform.
    if (NiAVObject* node = reference->GetSceneNodeIfAny()) {
        node->SetTranslate(placement->position);
        node->Update(0.0f, true, true);
    }
    RedrawRenderWindow();
}

void ApplyRotation(HWND panel, ReferencePanelState* state, int axis) {
    VRK3Reference::Placement* placement = state->reference->GetPlacement();
    // A typed 90 is stored as about 1.5708.
    Axis(placement->rotation, axis) = ReadPanelFloat(panel, RotationEdits[axis]) * RadiansPerDegree;
    if (NiAVObject* node = state->reference->GetSceneNodeIfAny()) {
        const Point3& r = placement->rotation;
        // The matrix mixes all three angles, so it is rebuilt from all of them even when one
        // changed. The order X, Y, Z matters, as rotations do not commute.
        node->SetRotate(Matrix3::XRotation(r.x) * Matrix3::YRotation(r.y) * Matrix3::ZRotation(r.z));
        node->Update(0.0f, true, true);
    }
    RedrawRenderWindow();
}

// The edit of a spinner, its axis and whether it is a rotation; false for none.
bool SpinnerEdit(int spinner, int* edit, int* axis, bool* rotation) {
    constexpr int positionSpins[3] = {PositionSpinX, PositionSpinY, PositionSpinZ};
    constexpr int rotationSpins[3] = {RotationSpinX, RotationSpinY, RotationSpinZ};
    for (int i = 0; i < 3; ++i) {
        if (spinner == positionSpins[i] || spinner == rotationSpins[i]) {
            *rotation = spinner == rotationSpins[i];
            *edit = *rotation ? RotationEdits[i] : PositionEdits[i];
            *axis = i;
            return true;
        }
    }
    return false;
}

void OnSpinner(HWND panel, const NMUPDOWN* step) {
    int edit = 0, axis = 0;
    bool rotation = false;
    if (!SpinnerEdit(static_cast<int>(step->hdr.idFrom), &edit, &axis, &rotation)) return;
    // The delta is subtracted: with a value of 10 and a step of 5, a delta of -1 gives 15.
    // Rotation steps sit in the second half of Steps, hence 3 + axis.
    float value =
        ReadPanelFloat(panel, edit) - static_cast<float>(step->iDelta) * Steps[rotation ? 3 + axis : axis];
    if (rotation) {
        // Angles wrap into one turn: 355 plus a step of 10 becomes 5, and 0 minus 1 becomes 359.
        while (value < 0.0f)
            value += 360.0f;
        while (value >= 360.0f)
            value -= 360.0f;
    }
    SetFloatText(panel, edit, value, rotation ? "%.2f" : "%.3f");
    // New text alone changes nothing in the reference. This makes OnCommand read the edit back and
    // apply it, so the value used is the rounded one on display.
    SendPanelCommand(panel, edit, EN_KILLFOCUS);
}

void OnScale(HWND panel, ReferencePanelState* state) {
    // A scale of 1.234 is displayed as 1.23; without this test, filling the panel would store the
    // rounded number and mark the reference modified.
    if (state->filling) return;
    const float scale = ReadPanelFloat(panel, Scale);
    if (scale == state->shownScale) return;
    state->reference->SetScale(scale, true);
    state->reference->SetModified(true);
    // Read back instead of copied from the edit, so the next comparison is with what the reference
    // really holds.
    state->shownScale = state->reference->GetScale();
}

void OnBlocked(HWND panel, ReferencePanelState* state) {
    const bool blocked = DialogIsChecked(panel, Blocked);
    state->reference->SetBlocked(blocked);
    EnableChildControls(panel, !blocked);
    // The line above disabled the Blocked box along with the rest; it must be enabled again or the
    // reference could not be unblocked from here.
    if (blocked)
        DialogEnableControl(panel, Blocked, true);
    else
        SendMessageA(panel, EditorMessage::RefillPanel, 0, 0); // fill again: the enabling rules
}

void FillPlacement(HWND panel, ReferencePanelState* state) {
    const VRK3Reference::Placement* placement = state->reference->GetPlacement();
    // Copies, because Axis needs a changeable point and the placement is only read here.
    Point3 position = placement->position, rotation = placement->rotation;
    for (int axis = 0; axis < 3; ++axis) {
        SetFloatText(panel, PositionEdits[axis], Axis(position, axis), "%.3f");
        SetFloatText(panel, PositionStepX + axis, Steps[axis], "%.2f");
        SetFloatText(panel, RotationEdits[axis], Axis(rotation, axis) * DegreesPerRadian, "%.1f");
        SetFloatText(panel, RotationStepX + axis, Steps[3 + axis], "%.2f");
    }
}

// Loads every control first and then lets the base object's type switch off what does not apply.
// Doors keep both teleport and lock, containers lose only teleport, and a carried light or a
// missing base falls into the last branch and loses both.
void Fill(HWND panel, ReferencePanelState* state) {
    state->filling = true;
    state->shownScale = state->reference->GetScale();
    // Null when there is no marker or when it is not a reference.
    state->linkedDoor = dynamic_cast<VRK3Reference*>(state->reference->GetMarker());
    FillPlacement(panel, state);
    ReferencePanelData::Fill(panel, state);
    ReferencePanelDoor::Fill(panel, state);
    BoundObject* base = state->Base();
    const bool fixedLight = PanelHasTag(base, "LIGH") && !ItemTraits::IsCarriedLight(base);
    if (fixedLight || PanelHasTag(base, "STAT")) {
        if (state->linkedDoor) ReferencePanelDoor::FillForMarker(panel, state);
        DialogSetChecked(panel, ExtraData, false);
        ReferencePanelData::DisableItemData(panel);
        ReferencePanelDoor::DisableTeleport(panel);
        // Comes after DisableTeleport so that the link, and not the general switch-off, decides
        // about this button.
        DialogEnableControl(panel, SelectMarker, state->linkedDoor != nullptr);
        ReferencePanelData::DisableLock(panel);
    } else if (PanelHasTag(base, "LEVC")) {
        DialogSetChecked(panel, ExtraData, false);
        ReferencePanelData::DisableItemData(panel);
        DialogEnableControl(panel, ExtraData, false);
        ReferencePanelDoor::DisableTeleport(panel);
        ReferencePanelData::DisableLock(panel);
    } else if (PanelHasTag(base, "CONT")) {
        ReferencePanelDoor::DisableTeleport(panel);
    } else if (!PanelHasTag(base, "DOOR")) {
        ReferencePanelDoor::DisableTeleport(panel);
        ReferencePanelData::DisableLock(panel);
    }
    // Must follow the type rules: blocking overrides whatever they left enabled, except the box
    // that lifts it.
    if (state->reference->IsBlocked()) {
        DialogSetChecked(panel, Blocked, true);
        EnableChildControls(panel, false);
        DialogEnableControl(panel, Blocked, true);
    }
    // Written while filling is still set, so OnScale ignores the change it causes.
    SetFloatText(panel, Scale, state->shownScale, "%.2f");
    state->filling = false;
    ShowWindow(panel, SW_SHOW);
}

BOOL OnInit(HWND panel, OBJECT_DIALOG_PARAMS* params) {
    auto* reference = params ? dynamic_cast<VRK3Reference*>(params->reference) : nullptr;
    // Without a reference no state is stored, and ReferenceDlgProc then ignores every later
    // message to this panel.
    if (!reference) {
        MessageBoxA(panel, "Not passing the REFRObject to ReferenceDlgProc", "Reference Dialog ERROR!",
                    MB_ICONHAND);
        return FALSE;
    }
    auto* state = new ReferencePanelState;
    state->params = params;
    state->reference = reference;
    // Attached before the edits are clamped and filled, so that the commands this causes find
    // their state.
    SetWindowLongPtrA(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    if (HWND level = GetDlgItem(panel, LockLevel)) ClampEditField(level, 0.0f, 100.0f, true);
    if (HWND value = GetDlgItem(panel, Value)) ClampEditField(value, 0.0f, 2147483648.0f, true);
    state->currentCell = services.currentCell ? services.currentCell() : reference->GetCell();
    state->viewShowsDoor = true;
    Fill(panel, state);
    return TRUE;
}

BOOL OnCommand(HWND panel, ReferencePanelState* state, int id, int code) {
    for (int axis = 0; axis < 3; ++axis) {
        if (id == PositionEdits[axis] || id == RotationEdits[axis]) {
            // Waiting for the loss of focus keeps half-typed numbers from moving the object. The
            // position and rotation of a deleted reference are not changed.
            if (code != EN_KILLFOCUS || state->reference->IsDeleted()) return TRUE;
            if (id == PositionEdits[axis])
                ApplyPosition(panel, state, axis);
            else
                ApplyRotation(panel, state, axis);
            return TRUE;
        }
        // Step edits have consecutive IDs and act on each change, since a step only matters at the
        // next spin.
        if (id == PositionStepX + axis || id == RotationStepX + axis) {
            const bool position = id == PositionStepX + axis;
            if (code == EN_CHANGE && !(position && state->reference->IsDeleted()))
                Steps[position ? axis : 3 + axis] = ReadPanelFloat(panel, id);
            return TRUE;
        }
    }
    if (id == Scale) {
        if (code == EN_CHANGE) OnScale(panel, state);
        return TRUE;
    }
    if (id == Blocked) {
        if (code == BN_CLICKED) OnBlocked(panel, state);
        return TRUE;
    }
    // The door part sees only what the data part did not handle.
    if (ReferencePanelData::OnCommand(panel, state, id, code)) return TRUE;
    return ReferencePanelDoor::OnCommand(panel, state, id, code) ? TRUE : FALSE;
}

void OnDestroy(HWND panel, ReferencePanelState* state) {
    // Needs the state, so it comes before the delete. As the user data is cleared too, a
    // WM_DESTROY that follows WM_CLOSE finds no state and this runs only once.
    ReferencePanelDoor::RestoreMarker(state);
    SetWindowLongPtrA(panel, GWLP_USERDATA, 0);
    delete state;
}

} // namespace

BoundObject* ReferencePanelState::Base() const {
    return reference->GetBase();
}

ReferencePanelState* ReferencePanelStateOf(HWND panel) {
    return reinterpret_cast<ReferencePanelState*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
}

// Sends the message in the form a control's own notification has, and returns only after the panel
// has handled it.
void SendPanelCommand(HWND panel, int id, int code) {
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(panel, id)));
}

// Reads at most 31 characters. Empty text or text that is no number gives 0, and "12abc" gives 12.
float ReadPanelFloat(HWND panel, int id) {
    char text[32] = {};
    GetDlgItemTextA(panel, id, text, sizeof text);
    return std::strtof(text, nullptr);
}

// The array size of 5 admits just four-letter tags with their terminator; another length does not
// compile. A null object has no tag.
bool PanelHasTag(BoundObject* object, const char (&tag)[5]) {
    return object && object->GetTag() == MakeTag(tag);
}

// Hands back the former set by value, so a caller can put it back later.
ReferencePanelServices SetReferencePanelServices(const ReferencePanelServices& next) {
    const ReferencePanelServices previous = services;
    services = next;
    return previous;
}

const ReferencePanelServices& GetReferencePanelServices() {
    return services;
}

// WM_INITDIALOG arrives before this returns. The state keeps the params pointer itself, so params
// must stay valid for as long as the panel may read it.
HWND CreateReferencePanel(HWND owner, OBJECT_DIALOG_PARAMS* params) {
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(ReferencePanelTemplate), owner, &ReferenceDlgProc,
                              reinterpret_cast<LPARAM>(params));
}

INT_PTR ReferenceDlgProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInit(panel, reinterpret_cast<OBJECT_DIALOG_PARAMS*>(lParam));
    ReferencePanelState* state = ReferencePanelStateOf(panel);
    if (!state) return FALSE;
    switch (message) {
    case EditorMessage::RefillPanel:
        Fill(panel, state);
        return TRUE;
    case WM_COMMAND:
        OnCommand(panel, state, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == UDN_DELTAPOS)
            OnSpinner(panel, reinterpret_cast<const NMUPDOWN*>(lParam));
        return FALSE;
    }
    case WM_CLOSE:
    case WM_DESTROY:
        OnDestroy(panel, state);
        return FALSE;
    default:
        return FALSE;
    }
}
