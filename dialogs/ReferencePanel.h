#pragma once
// The reference panel: the child window an object dialog opened for a placed
// reference shows below its own fields (template 141). It edits the reference
// itself, not its base object, and writes every change as soon as a control
// reports it: position, rotation and scale; the item data (owner, the owner's
// global variable or faction rank, uses, health or count, soul); the lock;
// a door's destination with its marker; the blocked flag. The scene and the
// render window follow at once. It has no OK of its own.
#include "platform/ui/Windows.h"

#include <cstdint>

class VRK3Cell;
class VRK3Form;
class VRK3Object;
struct OBJECT_DIALOG_PARAMS;
struct Point3;

// What the panel asks of windows and record kinds that live elsewhere; each
// is null until its owner installs it, and the fallback named holds.
struct ReferencePanelServices {
    // The soul value of a creature (fallback: 0, so no creature is offered).
    std::int32_t (*soulValue)(VRK3Object* creature) = nullptr;
    // The cell the world shows (fallback: the reference's own cell).
    VRK3Cell* (*currentCell)() = nullptr;
    // The origin of the render view's centre ray (fallback: false, the marker
    // of a new teleport starts on its door).
    bool (*viewCentre)(Point3* origin) = nullptr;
    // The world shows the cell with the camera at the position: an interior
    // becomes the current one, an exterior ends any interior (fallback: nothing).
    void (*showCell)(VRK3Cell* cell, const Point3& position) = nullptr;
    // The references of the render window's selection (fallback: none).
    int (*selection)(VRK3Object** objects, int capacity) = nullptr;
};
ReferencePanelServices SetReferencePanelServices(const ReferencePanelServices& services);
const ReferencePanelServices& GetReferencePanelServices();

constexpr int ReferencePanelTemplate = 141;

// Creates the panel as a child of `owner` on the owner's parameter copy,
// which must outlive it (the owner destroys the panel with itself).
win::HWND CreateReferencePanel(win::HWND owner, OBJECT_DIALOG_PARAMS* params);

// The panel's dialog procedure: 1 for WM_INITDIALOG and the refill message
// 1048, 0 otherwise.
win::INT_PTR ReferenceDlgProc(win::HWND panel, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
