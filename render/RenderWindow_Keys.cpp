// The keys of the render window: the axis and drag-variant keys held during
// drags (X, Y, Z, S, V), Space and Shift for pan and orbit, the arrows, Page
// Up and Home for the camera, the undo, redo, clipboard, find and save
// shortcuts, the framing views (C, T), the display switches (A, B, L, M, W,
// F4, Shift+C), drop to surface (F), actor animation for testing (Scroll
// Lock, Pause, the digits, Alt+arrows, Print Screen), the diagnostics (I, R,
// Ctrl+Alt+F11) and the scene inspector and cell tour (F10). Where a key has
// several meanings the first whose condition holds applies.
#include "engine/NiNode.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "render/NiTreeCtrl.h"
#include "render/CameraMoves.h"
#include "render/PathGridEditing.h"
#include "render/RenderHelpers.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindow_KeyActions.h"
#include "render/SceneRoots.h"
#include "render/SelectionMoves.h"
#include "render/UndoList.h"
#include "render/VirtualIndexCheck.h"
#include "world/VRK3PathGrid.h"
#include "world/VRK3Reference.h"

using namespace win;

namespace {

constexpr int kCmdUndo = 40143, kCmdRedo = 40164, kCmdSave = 40146;
constexpr int kCmdFind = 40101, kCmdFindNext = 40192, kCmdFindPrevious = 40193;
constexpr int kCmdBrightLight = 40208, kCmdLandscapeEditing = 40190;
constexpr UINT kCopy = 40149, kCut = 40150, kPaste = 40151, kPasteInPlace = 40188;
constexpr UINT kMarkers = 40030, kLightRadius = 40031, kWireframe = 40118;
constexpr const char* kSceneGraphTitle = "VRK Kostrel Scene Graph";

void MainCommand(int id) {
    if (MainWindow) SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

bool NormalMode(const RenderWindowState& s) {
    return !s.landscapeMode && !s.pathGridMode && !s.aiMarkerMode;
}

// The point the framing keys aim at in the editing modes: the land under the
// mouse, the selected path point (exterior points are kept relative to their
// cell), or in AI-marker mode what the marker's dialog answers.
Point3 FindAnchor(RenderWindowState& s) {
    Point3 anchor = s.orbitAnchor;
    if (s.roots && s.view)
        PickLandPoint(s.roots->landscapePick.get(), s.view->camera, s.mouseX, s.mouseY, &anchor, false);
    if (s.pathGridMode && s.pathPoint) {
        auto* point = static_cast<VRK3PathPoint*>(s.pathPoint);
        VRK3PathGrid* grid = point->GetGrid();
        anchor = grid ? grid->GetWorldPosition(*point) : point->GetPosition();
    } else if (s.aiMarkerMode && s.aiMarkerOwner)
        SendMessageA(s.aiMarkerOwner, EditorMessage::PositionRequest, 0, reinterpret_cast<LPARAM>(&anchor));
    s.orbitAnchor = anchor;
    return anchor;
}

// C and T: in normal mode the first selected reference is framed (from
// above with T); in an editing mode the anchor is.
void FrameView(HWND window, RenderWindowState& s, bool top) {
    if (NormalMode(s)) {
        if (!objectCollection || objectCollection->IsEmpty()) return;
        VRK3Object* first = objectCollection->GetObjects().front();
        if (!first || first->GetTag() != MakeTag("REFR")) return;
        Point3 at = static_cast<VRK3Reference*>(first)->GetStoredPosition();
        s.keepSelection = true;
        s.topView = top;
        SendMessageA(window, EditorMessage::MoveCamera, reinterpret_cast<WPARAM>(first),
                     reinterpret_cast<LPARAM>(&at));
        s.topView = false;
        return;
    }
    s.framedView = true;
    s.topView = top;
    Point3 anchor = FindAnchor(s);
    SendMessageA(window, EditorMessage::MoveCamera, 0, reinterpret_cast<LPARAM>(&anchor));
    s.framedView = s.topView = false;
}

void OpenSceneGraphTree(HWND window, RenderWindowState& s) {
    if (!s.roots || !s.roots->sceneRoot) return;
    // The inspector frees itself when its window closes.
    new NiTreeCtrl(ProgramInstance, window, s.roots->sceneRoot, kSceneGraphTitle, CW_USEDEFAULT, CW_USEDEFAULT,
                   800, 600);
}

// The arrows turn the camera while Shift orbits; otherwise they slide it
// along the world's axes, once per drawn frame (a pending redraw skips the
// move), so held keys go no faster than the drawing.
void ArrowKey(RenderWindowState& s, WPARAM key) {
    if (!s.view || !s.view->cameraNode) return;
    const bool negative = key == VK_LEFT || key == VK_DOWN;
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    if (s.shiftOrbit) {
        MoveCamera(s.view->cameraNode, horizontal ? 8 : 7, negative ? -0.1f : 0.1f);
    } else if (!s.dirty) {
        MoveCamera(s.view->cameraNode, horizontal ? 9 : 10, negative ? -4096.0f : 4096.0f);
    }
    s.view->cameraNode->Update(0.0f, true, true);
}

void RollCamera(RenderWindowState& s, float amount) {
    if (!s.view || !s.view->cameraNode) return;
    MoveCamera(s.view->cameraNode, 6, amount);
    s.view->cameraNode->Update(0.0f, true, true);
}

// Every key the table does not name only asks for a redraw.
void KeyDown(HWND window, RenderWindowState& s, WPARAM key) {
    const bool ctrl = s.ctrlHeld;
    const bool normal = NormalMode(s);
    switch (key) {
    case VK_BACK:
        if (TheUndoList) TheUndoList->Undo();
        break;
    case VK_SHIFT:
        if (!s.shiftOrbit) {
            s.shiftOrbit = true;
            SetCapture(window);
            // In an editing mode the orbit turns about the point being edited.
            if (!normal) {
                FindAnchor(s);
                s.orbitAnchorFixed = true;
            }
        }
        return;
    case VK_CONTROL:
        s.ctrlHeld = true;
        return;
    case VK_PAUSE:
        if (normal && s.animating) renderwindow::StepActorsToNextGroup(s.shiftOrbit);
        break;
    case VK_SPACE:
        if (!s.pan) {
            s.pan = true;
            SetCapture(window);
        }
        return;
    case VK_PRIOR:
        RollCamera(s, -0.1f);
        break;
    case VK_HOME:
        RollCamera(s, 0.1f);
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        ArrowKey(s, key);
        break;
    case VK_DELETE:
        if (s.selectionDrag || s.rotationDrag || s.shiftOrbit || s.landscapeMode || s.aiMarkerMode) break;
        if (s.pathGridMode)
            renderwindow::OnPathGridKey(s, key);
        else
            renderwindow::DeleteSelection(window, s);
        break;
    case '0':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        if (normal && s.animating) renderwindow::PlayActorTestGroup(static_cast<int>(key));
        break;
    case 'A':
        MainCommand(kCmdBrightLight);
        break;
    case 'B':
        renderwindow::ToggleLandBounds(s);
        break;
    case 'C':
        if (s.shiftOrbit) {
            s.objectsHidden = !s.objectsHidden;
            if (s.roots && s.roots->objectRoot) s.roots->objectRoot->SetAppCulled(s.objectsHidden);
        } else if (ctrl) {
            SendMessageA(window, kCopy, 0, 0);
        } else if (s.holdZ) {
            renderwindow::CameraToGround(s);
        } else {
            FrameView(window, s, false);
        }
        break;
    case 'T':
        FrameView(window, s, true);
        break;
    case 'D':
        if (ctrl) {
            // Duplicates in place; the originals stay selected.
            SendMessageA(window, kCopy, 0, 0);
            renderwindow::PasteInPlace(s, true);
        } else if (!s.selectionDrag && !s.rotationDrag && objectCollection) {
            objectCollection->Clear(true);
        }
        break;
    case 'F':
        if (ctrl)
            MainCommand(kCmdFind);
        else
            renderwindow::DropSelectionToSurface(s);
        break;
    case 'H':
        MainCommand(kCmdLandscapeEditing);
        break;
    case 'I':
        if (!ctrl) {
            if (s.pan) renderwindow::AskForStatistics(window, s, false);
        } else if (s.pan && s.shiftOrbit) {
            CheckVirtualIndexes();
        } else {
            renderwindow::AskForStatistics(window, s, true);
        }
        break;
    case 'L':
        SendMessageA(window, kLightRadius, 0, 0);
        break;
    case 'M':
        SendMessageA(window, kMarkers, 0, 0);
        break;
    case 'O':
        if (s.landscapeMode) renderwindow::ToggleEditColors();
        break;
    case 'R':
        if (ctrl && s.pan && s.shiftOrbit) renderwindow::ShowReferenceData(window);
        break;
    case 'W':
        SendMessageA(window, kWireframe, 0, 0);
        break;
    case VK_SCROLL:
        s.animating = !s.animating;
        break;
    case VK_F2:
        MainCommand(kCmdFindPrevious);
        break;
    case VK_F3:
        MainCommand(kCmdFindNext);
        break;
    case VK_F4:
        if (normal) renderwindow::ToggleCollisionView(s);
        break;
    case VK_F5:
        renderwindow::ReloadWorldCells(s);
        break;
    case VK_F10:
        if (!ctrl)
            OpenSceneGraphTree(window, s);
        else if (normal)
            renderwindow::ToggleCellTour(s);
        break;
    case 'S':
        if (ctrl) MainCommand(kCmdSave);
        s.holdS = true;
        break;
    case 'V':
        if (ctrl) {
            SendMessageA(window, s.shiftOrbit ? kPasteInPlace : kPaste, 0, 0);
        } else if (!s.holdV) {
            s.holdV = true;
            SetCapture(window);
        }
        return;
    case 'X':
        if (ctrl) {
            SendMessageA(window, kCut, 0, 0);
        } else {
            ResetRotationAccumulators();
            s.holdX = true;
        }
        return;
    case 'Y':
        if (ctrl) {
            MainCommand(kCmdRedo);
        } else {
            ResetRotationAccumulators();
            s.holdY = true;
        }
        return;
    case 'Z':
        if (ctrl) {
            MainCommand(kCmdUndo);
        } else {
            ResetRotationAccumulators();
            s.holdZ = true;
        }
        return;
    default:
        break;
    }
    renderwindow::Redraw(s);
}

// The keys that come with Alt (and F10, which Windows counts among them);
// false for the others, which get the default handling.
bool SystemKeyDown(HWND window, RenderWindowState& s, WPARAM key) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        if (NormalMode(s)) renderwindow::StepActorsFrame(s, key == VK_RIGHT);
        return true;
    case VK_F10:
        KeyDown(window, s, key);
        return true;
    case VK_F11:
        if (s.ctrlHeld) renderwindow::CleanUpCurrentPathGrid(s);
        return true;
    default:
        return false;
    }
}

void KeyUp(RenderWindowState& s, WPARAM key) {
    switch (key) {
    case VK_SHIFT:
        ReleaseCapture();
        s.orbitAnchorFixed = false;
        s.shiftOrbit = false;
        break;
    case VK_CONTROL:
        s.ctrlHeld = false;
        break;
    case VK_SPACE:
        s.pan = false;
        break;
    case 'S':
        s.holdS = false;
        break;
    case VK_SNAPSHOT: // Windows delivers only its release
        renderwindow::ToggleAnimationsInPlace(s);
        break;
    case 'V':
        s.holdV = false;
        ReleaseCapture();
        break;
    case 'X':
        ResetRotationAccumulators();
        s.holdX = false;
        break;
    case 'Y':
        ResetRotationAccumulators();
        s.holdY = false;
        break;
    case 'Z':
        ResetRotationAccumulators();
        s.holdZ = false;
        break;
    default:
        break;
    }
}

} // namespace

namespace renderwindow {

bool OnKey(HWND window, RenderWindowState& s, UINT message, WPARAM key) {
    if (message == WM_KEYDOWN) {
        KeyDown(window, s, key);
        return true;
    }
    if (message == WM_KEYUP) {
        KeyUp(s, key);
        return true;
    }
    if (message == WM_SYSKEYDOWN) return SystemKeyDown(window, s, key);
    return false;
}

} // namespace renderwindow
