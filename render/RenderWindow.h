#pragma once
// The render window: the editor's 3D view of the loaded cells. One modeless
// dialog (template 176) at a time, under the main frame. It owns the camera
// and its renderer, draws only on its 40 ms timer and only when something
// changed, follows the camera or the selection from cell to cell, writes the
// status bar, and turns the mouse into selection, dragging and camera moves.
// Other windows drive it through the editor's messages (records/EditorMessages.h)
// and the main menu's commands, which the main window forwards to it.
//
// Topic files: RenderWindow.cpp (creation, messages, size, close),
// RenderWindow_Timer.cpp (the drawing tick and the status bar),
// RenderWindow_Mouse.cpp (the mouse), RenderWindow_Keys.cpp (the keys),
// RenderWindow_Clipboard.cpp (copy, cut, paste, delete), RenderWindow_Drop.cpp
// (objects dropped from the Object Window).
#include "engine/Point3.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class NiPick;
class VRK3Band;
class VRK3Cell;
class VRK3Reference;
class ObjectCollection;
class DataHandler;
struct EditorSceneRoots;
struct RenderView;

constexpr int kRenderWindowTemplate = 176;
constexpr win::UINT_PTR kRenderTimer = 1;
constexpr win::UINT kRenderTimerPeriod = 40;

// The window's one program-wide state (there is only one render window).
struct RenderWindowState {
    win::HWND frame = nullptr;
    EditorSceneRoots* roots = nullptr;
    DataHandler* handler = nullptr;
    RenderView* view = nullptr; // owned while the window lives
    std::unique_ptr<VRK3Band> band;
    std::unique_ptr<NiPick> pick; // the first hit only, triangles, front faces

    int width = 0, height = 0;         // client area
    int mouseX = 0, mouseY = 0;        // the last mouse position handled
    int downX = 0, downY = 0;          // where the left button went down
    win::HCURSOR moveCursor = nullptr; // over a selected reference
    win::HCURSOR selectCursor = nullptr;
    win::HCURSOR arrowCursor = nullptr;

    VRK3Cell* currentCell = nullptr; // the one the title names
    int lastGridX = 0, lastGridY = 0;
    VRK3Cell* lastCell = nullptr; // of the last drop, paste or drag end
    float zoomFactor = 1.0f;      // the wheel's speed, from the selection's distance

    bool dirty = false;
    bool cellsChanged = false;
    bool busy = false;
    bool closed = false;
    bool rendererLive = true;
    bool animating = false;
    bool landscapeMode = false, pathGridMode = false, aiMarkerMode = false;
    bool ctrlHeld = false, shiftOrbit = false, orbitAnchorFixed = false, pan = false;
    bool holdS = false, holdX = false, holdY = false, holdZ = false, holdV = false;
    bool leftDown = false, selectionDrag = false, selectionDragMoved = false, rotationDrag = false;
    bool bandActive = false;
    bool topView = false, framedView = false, keepSelection = false;
    bool objectsHidden = false; // Shift+C: the object root culled
    Point3 orbitAnchor;

    void* pathGrid = nullptr;  // the edited path grid (landscape editing's)
    void* pathPoint = nullptr; // its selected point
    int pathPointIndex = -1;
    win::HWND aiMarkerOwner = nullptr;

    // The camera kept while the renderer is released (message 1050, code 7).
    Point3 keptCameraTranslation;
    float keptCameraRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The state while the window exists; null otherwise.
RenderWindowState* GetRenderWindowState();

win::INT_PTR RenderWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Creates the window under the frame (nothing when one is present) and shows
// it; the window handle, or null.
win::HWND OpenRenderWindow(win::HWND frame);
// View > Render Window: minimises a shown window, restores a minimised or
// hidden one.
void ToggleRenderWindow(win::HWND frame);

// --- Shared between the topic files ---
namespace renderwindow {
void Redraw(RenderWindowState& s);
// The timer tick: draws one frame when due.
void OnTimer(win::HWND window, RenderWindowState& s);
// The mouse messages; true when the message was one.
bool OnMouse(win::HWND window, RenderWindowState& s, win::UINT message, win::WPARAM wParam,
             win::LPARAM lParam);
// WM_KEYDOWN and WM_KEYUP; true when the message was one.
bool OnKey(win::HWND window, RenderWindowState& s, win::UINT message, win::WPARAM key);
// The clipboard edits (RenderWindow_Clipboard.cpp).
void DeleteSelection(win::HWND window, RenderWindowState& s);
void CopySelection(RenderWindowState& s);
void CutSelection(win::HWND window, RenderWindowState& s);
void PasteAtCamera(RenderWindowState& s);
// With selectOriginals (Ctrl+D) the originals end selected, else the copies.
void PasteInPlace(RenderWindowState& s, bool selectOriginals);
// Message 1031: the objects of the selection (dragged from the Object
// Window) placed at a point in screen coordinates; true when any was.
bool DropObjects(win::HWND window, RenderWindowState& s, const win::POINT* screenPoint);
// A new or restored light reference lights what is around it.
void RefreshLight(VRK3Reference* reference);
// View > Light Radius: every light's radius display on or off, its scene rebuilt.
void ShowLightRadius(RenderWindowState& s, bool shown);
// Key F: the selected references dropped onto what lies below them, as one
// undoable move.
void DropSelectionToSurface(RenderWindowState& s);
// Print Screen: animations in place toggled, the animated references put back.
void ToggleAnimationsInPlace(RenderWindowState& s);
// The placed references among the collection's objects, in its order.
std::vector<VRK3Reference*> ReferencesOf(const ObjectCollection* collection);
// The exterior cell at a position (rounded, shifted by 13), through the world.
VRK3Cell* ExteriorCellAt(const Point3& position);
void SetTitle(win::HWND window, VRK3Cell* cell);
} // namespace renderwindow
