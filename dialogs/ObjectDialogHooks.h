#pragma once
// What the object edit dialogs need of the windows and tools other parts of
// the editor provide: the use counts of what objects hold, the Object Window,
// the reference panel and the render window's selection. Each is a
// registration point that its owner fills; until then it does nothing.
#include "platform/WinTypes.h"

#include <vector>

class VRK3Object;

struct ObjectDialogHooks {
    // Lowers the use counts of what the old object holds and raises those of
    // what the new one holds (either may be null).
    void (*adjustContentUseCounts)(VRK3Object* oldObject, VRK3Object* newObject) = nullptr;
    // A new object joins the Object Window's list.
    void (*addObjectToObjectWindow)(VRK3Object* object) = nullptr;
    // The Object Window shows its list again (its message 1051).
    void (*redrawObjectWindow)() = nullptr;
    // Makes the reference panel for the placed reference of a dialog, as its
    // child, with the dialog's state as its parameter; null for none.
    win::HWND (*createReferencePanel)(win::HWND dialog, void* state) = nullptr;
    // The records of the render window's selection, which the Object Window
    // drops on a dialog (its message 1031).
    std::vector<VRK3Object*> (*selection)() = nullptr;
};
// Returns the hooks replaced.
ObjectDialogHooks SetObjectDialogHooks(const ObjectDialogHooks& hooks);
const ObjectDialogHooks& GetObjectDialogHooks();
