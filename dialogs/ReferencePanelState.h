#pragma once
// The state of one reference panel (its user data from WM_INITDIALOG to
// WM_DESTROY), shared by its source files: ReferencePanel.cpp (filling,
// placement, scale, blocked), ReferencePanel_Data.cpp (item data, owner,
// soul, lock) and ReferencePanel_Door.cpp (teleport destination and marker).
#include "dialogs/ObjectDialogParams.h"
#include "platform/ui/Windows.h"

#include <cstdint>

class BoundObject;
class VRK3Cell;
class VRK3Reference;

namespace ReferenceControl {
constexpr int PositionX = 1095, PositionY = 1096, PositionZ = 1097;
constexpr int PositionSpinX = 1101, PositionSpinY = 1102, PositionSpinZ = 1103;
constexpr int PositionStepX = 1098, PositionStepZ = 1100;
constexpr int RotationX = 1113, RotationY = 1115, RotationZ = 1117;
constexpr int RotationSpinX = 1114, RotationSpinY = 1116, RotationSpinZ = 1118;
constexpr int RotationStepX = 1119, RotationStepZ = 1121;
constexpr int Scale = 1025;
constexpr int ExtraData = 1006, ValueLabel = 1579, Value = 1024, Soul = 1197, Owner = 1021;
constexpr int OwnerVariable = 1022, ApplyToSelection = 1016;
constexpr int Teleport = 1488, LoadCell = 1066, SelectMarker = 1487;
constexpr int Locked = 1009, LockLevel = 1063, Key = 1064, Trap = 1065;
constexpr int Blocked = 1007;
} // namespace ReferenceControl

struct ReferencePanelState {
    // The owner dialog's parameter copy: kind, base object, reference, placement.
    OBJECT_DIALOG_PARAMS* params = nullptr;
    VRK3Reference* reference = nullptr;
    // The scale the panel last showed.
    float shownScale = 1.0f;
    // Set while the render view is to show the door of a teleport link, clear
    // while it shows the destination marker.
    bool viewShowsDoor = true;
    // The cell that was current when the panel was filled.
    VRK3Cell* currentCell = nullptr;
    // For a door marker, the door whose destination it is.
    VRK3Reference* linkedDoor = nullptr;
    // The destination marker's culled state before the panel showed it.
    bool markerWasCulled = false;
    bool markerCullSaved = false;
    // Set while Fill runs: the scale, value and lock level handlers leave the
    // fields be.
    bool filling = false;

    BoundObject* Base() const;
};

ReferencePanelState* ReferencePanelStateOf(win::HWND panel);
// The panel's own command to itself (a replayed selection or focus change).
void SendPanelCommand(win::HWND panel, int id, int code);
// The text of a numeric field read as a decimal number; 0 when it is none.
float ReadPanelFloat(win::HWND panel, int id);
bool PanelHasTag(BoundObject* object, const char (&tag)[5]);

namespace ReferencePanelData {
// Fill steps for the value label, the item data, the lock, the key, trap,
// owner and soul lists and the owner's variable or rank.
void Fill(win::HWND panel, ReferencePanelState* state);
// Switches the item-data controls off (the kinds that carry none).
void DisableItemData(win::HWND panel);
void DisableLock(win::HWND panel);
bool OnCommand(win::HWND panel, ReferencePanelState* state, int id, int code);
} // namespace ReferencePanelData

namespace ReferencePanelDoor {
// Fill steps for "Teleport" and the "Load Cell" list.
void Fill(win::HWND panel, ReferencePanelState* state);
// A door marker's panel: the lists name the linked door's object and cell.
void FillForMarker(win::HWND panel, ReferencePanelState* state);
void DisableTeleport(win::HWND panel);
bool OnCommand(win::HWND panel, ReferencePanelState* state, int id, int code);
// Closing: the marker's node gets back the culled state it had.
void RestoreMarker(ReferencePanelState* state);
} // namespace ReferencePanelDoor
