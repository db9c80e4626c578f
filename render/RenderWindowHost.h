#pragma once
// What the render window needs of the windows above it: the shell's stored
// window placements, the Cell View's choice of the cell at a position, the
// Preview Window's destruction and a reference's edit dialog. The shell fills
// these in at start-up; until a window exists its hook stays null and the
// render window goes on without it (no placement is stored, no dialog opens).
#include "platform/WinTypes.h"

class VRK3Object;

struct RenderWindowHost {
    bool (*loadPlacement)(const char* name, int* x, int* y, int* width, int* height) = nullptr;
    void (*savePlacement)(win::HWND window, const char* name) = nullptr;
    // The Cell View selects the cell at the position (refresh: also refills it).
    void (*updateCellViewForPosition)(const float position[3], bool refresh) = nullptr;
    void (*destroyPreviewWindow)() = nullptr;
    // The frame's client area between its toolbar and status bar, in screen
    // coordinates (the render window's first place).
    void (*mainClientArea)(win::RECT* area) = nullptr;
    // Opens the edit dialog of a placed reference (a double-click on it).
    void (*openReferenceDialog)(win::HWND owner, VRK3Object* reference) = nullptr;
};

// Returns the hooks replaced.
RenderWindowHost SetRenderWindowHost(const RenderWindowHost& host);
const RenderWindowHost& GetRenderWindowHost();
